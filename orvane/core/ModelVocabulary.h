// The model vocabulary: the names of object kinds, layers, entity attributes, activities and
// directions, each pair in a display form and a key form.
#pragma once

#include <string>

// Every constant is a C++17 inline variable: it is initialised before any later static of a
// translation unit that includes this header, so another library's static initialisers may read it.
namespace Orvane::Utility::ModelVocabulary
{

// Fixed texts that name layers, object kinds, entity attributes, activities and directions. From
// the object kinds on, a constant and its `_KEY` partner form a pair, but both are separate
// literals and nothing derives one from the other, so a new entry needs both lines. A key is
// mostly the display text without its spaces, as "Delay Point" gives "DelayPoint", yet some keys
// differ further, so take the constant instead of stripping spaces. Texts repeat within and across
// the groups, so a text alone does not tell which constant it came from.
inline const std::string AREA_SUFFIX = "::Area";
// Each of the four default layer names is "Default " followed by the display form of a layer kind
// below, here `OBJECT_CAD_LAYER`. They are written out in full, so rewording a layer kind does not
// change them.
inline const std::string DEFAULT_CAD_LAYER = "Default CAD Layer";
inline const std::string DEFAULT_SPATIAL_OBJECT_LAYER = "Default Spatial Object Layer";
inline const std::string DEFAULT_ANALYSIS_OBJECT_LAYER = "Default Analysis Object Layer";
inline const std::string DEFAULT_PARTITION_LAYER = "Default Partition Layer";
// The third group has a lower-case letter, "402c", while `CGenUniqueID::AsString` writes upper
// case and would give "402C". A plain string comparison of the two forms therefore fails; compare
// without regard to case or as GUIDs.
inline const std::string SYSTEM_CAD_LAYER_ID = "{E3107593-C497-402c-A48E-B4AFD9C8FF33}";
// Repeats the text of `SYSTEM_CAD_LAYER_ID` after "System CAD Layer " instead of building on the
// constant. A change to the id must be made in both literals, with the same letter case, or the
// name no longer ends with the id.
inline const std::string SYSTEM_CAD_LAYER_NAME =
    "System CAD Layer {E3107593-C497-402c-A48E-B4AFD9C8FF33}";

// Object kinds: display form, then key form.
inline const std::string OBJECT_OTHER = "Other";
// One-word kinds have the same text in both forms but still get two constants. Use the one for the
// form that is meant, so that a new display wording leaves the key alone.
inline const std::string OBJECT_OTHER_KEY = "Other";
inline const std::string OBJECT_EXIT = "Exit";
inline const std::string OBJECT_EXIT_KEY = "Exit";
inline const std::string OBJECT_ENTRANCE = "Entrance";
inline const std::string OBJECT_ENTRANCE_KEY = "Entrance";
inline const std::string OBJECT_POPULATED_ZONE = "Populated Zone";
// For a name of several words the key joins the words and keeps their capitals: "Populated Zone"
// becomes "PopulatedZone". Keys are case-sensitive as strings, so "Populatedzone" would not match.
inline const std::string OBJECT_POPULATED_ZONE_KEY = "PopulatedZone";
inline const std::string OBJECT_DELAY_POINT = "Delay Point";
inline const std::string OBJECT_DELAY_POINT_KEY = "DelayPoint";
inline const std::string OBJECT_QUEUE = "Queue";
inline const std::string OBJECT_QUEUE_KEY = "Queue";
inline const std::string OBJECT_FOCAL_NODE = "Focal Node";
inline const std::string OBJECT_FOCAL_NODE_KEY = "FocalNode";
inline const std::string OBJECT_EVACUATION_ZONE = "Evacuation Zone";
inline const std::string OBJECT_EVACUATION_ZONE_KEY = "EvacuationZone";
inline const std::string OBJECT_WAITING_ZONE = "Waiting Zone";
inline const std::string OBJECT_WAITING_ZONE_KEY = "WaitingZone";
inline const std::string OBJECT_LEVEL_EXIT = "Level Exit";
inline const std::string OBJECT_LEVEL_EXIT_KEY = "LevelExit";
inline const std::string OBJECT_STAIRS = "Stairs";
inline const std::string OBJECT_STAIRS_KEY = "Stairs";
// Both forms equal those of `OBJECT_STAIRS`. A lookup by text cannot tell the two constants apart,
// and a map keyed by these texts holds one entry for both.
inline const std::string OBJECT_STAIRS_SECOND = "Stairs";
inline const std::string OBJECT_STAIRS_SECOND_KEY = "Stairs";
inline const std::string OBJECT_ESCALATOR = "Escalator";
inline const std::string OBJECT_ESCALATOR_KEY = "Escalator";
inline const std::string OBJECT_LEVEL_ENTRANCE = "Level Entrance";
inline const std::string OBJECT_LEVEL_ENTRANCE_KEY = "LevelEntrance";
inline const std::string OBJECT_DIRECTION_MODIFIER = "Direction Modifier";
inline const std::string OBJECT_DIRECTION_MODIFIER_KEY = "DirectionModifier";
inline const std::string OBJECT_STAIR_TOP = "Stair Top";
// The stair ends use the singular "Stair", unlike "Stairs" above, so "StairsTop" matches nothing
// here.
inline const std::string OBJECT_STAIR_TOP_KEY = "StairTop";
inline const std::string OBJECT_STAIR_BOTTOM = "Stair Bottom";
inline const std::string OBJECT_STAIR_BOTTOM_KEY = "StairBottom";
inline const std::string OBJECT_STAIRS_3D = "Stairs (3D)";
// The parentheses go as well as the space: "Stairs (3D)" becomes "Stairs3D". The key begins with
// the whole of the "Stairs" key, so a prefix test would take one kind for the other.
inline const std::string OBJECT_STAIRS_3D_KEY = "Stairs3D";
inline const std::string OBJECT_QUEUE_GROUP = "Queue Group";
// This key contains two other keys, "Queue" at its start and "Group" at its end. Compare whole
// strings, not parts.
inline const std::string OBJECT_QUEUE_GROUP_KEY = "QueueGroup";
inline const std::string OBJECT_GROUP = "Group";
inline const std::string OBJECT_GROUP_KEY = "Group";
inline const std::string OBJECT_MESOSCOPIC_TRANSIT_ZONE = "Mesoscopic Transit Zone";
inline const std::string OBJECT_MESOSCOPIC_TRANSIT_ZONE_KEY = "MesoscopicTransitZone";
inline const std::string OBJECT_EXIT_PROFILE = "Exit Profile";
inline const std::string OBJECT_EXIT_PROFILE_KEY = "ExitProfile";
inline const std::string OBJECT_ENTITY_TYPE = "Entity Type";
// The attribute with the same display text, `ATTRIBUTE_ENTITY_TYPE`, has the key "Type". Know
// which group is meant before turning "Entity Type" into a key.
inline const std::string OBJECT_ENTITY_TYPE_KEY = "EntityType";
inline const std::string OBJECT_SUPPLY_TYPE = "Supply Type";
inline const std::string OBJECT_SUPPLY_TYPE_KEY = "SupplyType";
inline const std::string OBJECT_DRIFT_ZONE = "Drift Zone";
inline const std::string OBJECT_DRIFT_ZONE_KEY = "DriftZone";
inline const std::string OBJECT_LEVEL_ZONE = "Level Zone";
inline const std::string OBJECT_LEVEL_ZONE_KEY = "LevelZone";
inline const std::string OBJECT_FOCAL_DRIFT_ZONE = "Focal Drift Zone";
inline const std::string OBJECT_FOCAL_DRIFT_ZONE_KEY = "FocalDriftZone";
inline const std::string OBJECT_DELAY_PROFILE = "Delay Profile";
inline const std::string OBJECT_DELAY_PROFILE_KEY = "DelayProfile";
inline const std::string OBJECT_EVENT_PROFILE = "Event Profile";
inline const std::string OBJECT_EVENT_PROFILE_KEY = "EventProfile";
inline const std::string OBJECT_ARRIVAL_PROFILE = "Arrival Profile";
inline const std::string OBJECT_ARRIVAL_PROFILE_KEY = "ArrivalProfile";
inline const std::string OBJECT_AVAILABILITY_PROFILE = "Availability Profile";
inline const std::string OBJECT_AVAILABILITY_PROFILE_KEY = "AvailabilityProfile";
inline const std::string OBJECT_ROUTE_GUIDE = "Route Guide";
inline const std::string OBJECT_ROUTE_GUIDE_KEY = "RouteGuide";
inline const std::string OBJECT_OBSTACLE = "Obstacle";
inline const std::string OBJECT_OBSTACLE_KEY = "Obstacle";
inline const std::string OBJECT_DYNAMIC_OBSTACLE = "Dynamic Obstacle";
inline const std::string OBJECT_DYNAMIC_OBSTACLE_KEY = "DynamicObstacle";
inline const std::string OBJECT_ANALYSIS_LINE = "Analysis Line";
inline const std::string OBJECT_ANALYSIS_LINE_KEY = "AnalysisLine";
inline const std::string OBJECT_ANALYSIS_ZONE = "Analysis Zone";
inline const std::string OBJECT_ANALYSIS_ZONE_KEY = "AnalysisZone";
// The bare "Analysis" is a kind of its own and also the start of the line, zone, polyline and
// object layer names, in both forms. Test for equality here too.
inline const std::string OBJECT_ANALYSIS = "Analysis";
inline const std::string OBJECT_ANALYSIS_KEY = "Analysis";
inline const std::string OBJECT_ANALYSIS_POLYLINE = "Analysis Polyline";
inline const std::string OBJECT_ANALYSIS_POLYLINE_KEY = "AnalysisPolyline";
inline const std::string OBJECT_TIME_ANALYSIS = "Time Analysis";
inline const std::string OBJECT_TIME_ANALYSIS_KEY = "TimeAnalysis";
inline const std::string OBJECT_ENTITY_CENTRIC_MAP = "Entity Centric Map";
inline const std::string OBJECT_ENTITY_CENTRIC_MAP_KEY = "EntityCentricMap";
inline const std::string OBJECT_MAP = "Map";
inline const std::string OBJECT_MAP_KEY = "Map";
inline const std::string OBJECT_ENVIRONMENT_MAP = "Environment Map";
inline const std::string OBJECT_ENVIRONMENT_MAP_KEY = "EnvironmentMap";
inline const std::string OBJECT_SIZE_PROFILE_ENTITY = "Size Profile - Entity";
// The hyphen is dropped with the spaces around it: "Size Profile - Entity" becomes
// "SizeProfileEntity". Removing only the spaces would leave "SizeProfile-Entity", which is not the
// key.
inline const std::string OBJECT_SIZE_PROFILE_ENTITY_KEY = "SizeProfileEntity";
inline const std::string OBJECT_SIZE_PROFILE_LUGGAGE = "Size Profile - Luggage";
inline const std::string OBJECT_SIZE_PROFILE_LUGGAGE_KEY = "SizeProfileLuggage";
inline const std::string OBJECT_MULTIPATH_ZONE = "Multipath Zone";
inline const std::string OBJECT_MULTIPATH_ZONE_KEY = "MultipathZone";
inline const std::string OBJECT_CAD_LAYER = "CAD Layer";
// Abbreviations stay in capitals in the key, here "CADLayer" and further down "GJTZone".
inline const std::string OBJECT_CAD_LAYER_KEY = "CADLayer";
inline const std::string OBJECT_SPATIAL_OBJECT_LAYER = "Spatial Object Layer";
inline const std::string OBJECT_SPATIAL_OBJECT_LAYER_KEY = "SpatialObjectLayer";
inline const std::string OBJECT_ANALYSIS_OBJECT_LAYER = "Analysis Object Layer";
inline const std::string OBJECT_ANALYSIS_OBJECT_LAYER_KEY = "AnalysisObjectLayer";
inline const std::string OBJECT_PARTITION_LAYER = "Partition Layer";
inline const std::string OBJECT_PARTITION_LAYER_KEY = "PartitionLayer";
inline const std::string OBJECT_CONDITIONAL_EXPRESSION = "Conditional Expression";
inline const std::string OBJECT_CONDITIONAL_EXPRESSION_KEY = "ConditionalExpression";
inline const std::string OBJECT_ENTITY_FILTER = "Entity Filter";
inline const std::string OBJECT_ENTITY_FILTER_KEY = "EntityFilter";
inline const std::string OBJECT_GJT_ZONE = "GJT Zone";
inline const std::string OBJECT_GJT_ZONE_KEY = "GJTZone";
inline const std::string OBJECT_GATE_SIDE = "Gate Side";
inline const std::string OBJECT_GATE_SIDE_KEY = "GateSide";
inline const std::string OBJECT_GATE_CONTROL_PROFILE = "Gate Control Profile";
inline const std::string OBJECT_GATE_CONTROL_PROFILE_KEY = "GateControlProfile";
inline const std::string OBJECT_GATE = "Gate";
inline const std::string OBJECT_GATE_KEY = "Gate";
inline const std::string OBJECT_TRAIN = "Train";
inline const std::string OBJECT_TRAIN_KEY = "Train";
inline const std::string OBJECT_TRAIN_CARRIAGE = "Train Carriage";
inline const std::string OBJECT_TRAIN_CARRIAGE_KEY = "TrainCarriage";
inline const std::string OBJECT_PLATFORM = "Platform";
inline const std::string OBJECT_PLATFORM_KEY = "Platform";
inline const std::string OBJECT_SERVICE = "Service";
inline const std::string OBJECT_SERVICE_KEY = "Service";
inline const std::string OBJECT_SERVICE_AS_ORIGIN = "Service As Origin";
inline const std::string OBJECT_SERVICE_AS_ORIGIN_KEY = "ServiceAsOrigin";
inline const std::string OBJECT_SERVICE_AS_FINAL_DESTINATION = "Service As Final Destination";
inline const std::string OBJECT_SERVICE_AS_FINAL_DESTINATION_KEY = "ServiceAsFinalDestination";
inline const std::string OBJECT_PASSENGER_DISTRIBUTION = "Passenger Distribution";
// The key has a word that the display text lacks: "Passenger Distribution" pairs with
// "PassengerDistributionProfile". It cannot be worked out from the display form.
inline const std::string OBJECT_PASSENGER_DISTRIBUTION_KEY = "PassengerDistributionProfile";
// "Unknown" is a separate value from "Other" of `OBJECT_OTHER`; a check for one does not cover the
// other.
inline const std::string OBJECT_UNKNOWN = "Unknown";
inline const std::string OBJECT_UNKNOWN_KEY = "Unknown";
inline const std::string OBJECT_NONE = "";
inline const std::string OBJECT_NONE_KEY = "";

// Entity attributes: display form, then key form.
inline const std::string ATTRIBUTE_ACTIVITY = "Activity";
inline const std::string ATTRIBUTE_ACTIVITY_KEY = "Activity";
inline const std::string ATTRIBUTE_DISCOMFORT = "Discomfort";
inline const std::string ATTRIBUTE_DISCOMFORT_KEY = "Discomfort";
inline const std::string ATTRIBUTE_DISSATISFACTION = "Dissatisfaction";
inline const std::string ATTRIBUTE_DISSATISFACTION_KEY = "Dissatisfaction";
inline const std::string ATTRIBUTE_ENTITY_DENSITY = "Entity Density";
// The key drops "Entity" altogether, so "Entity Density" pairs with "Density", not
// "EntityDensity".
inline const std::string ATTRIBUTE_ENTITY_DENSITY_KEY = "Density";
inline const std::string ATTRIBUTE_ENTITY_TYPE = "Entity Type";
// Shortened in the same way to "Type", which sets it apart from the object kind key "EntityType".
inline const std::string ATTRIBUTE_ENTITY_TYPE_KEY = "Type";
inline const std::string ATTRIBUTE_FINAL_DESTINATION = "Final Destination";
inline const std::string ATTRIBUTE_FINAL_DESTINATION_KEY = "FinalDestination";
inline const std::string ATTRIBUTE_FRUSTRATION = "Frustration";
inline const std::string ATTRIBUTE_FRUSTRATION_KEY = "Frustration";
inline const std::string ATTRIBUTE_ENTITY_ID = "Entity Id";
// This attribute keeps the "Entity" that the density and type keys drop, so no single rule covers
// the three.
inline const std::string ATTRIBUTE_ENTITY_ID_KEY = "EntityId";
inline const std::string ATTRIBUTE_INCONVENIENCE = "Inconvenience";
inline const std::string ATTRIBUTE_INCONVENIENCE_KEY = "Inconvenience";
inline const std::string ATTRIBUTE_JOURNEY_TIME = "Journey Time";
inline const std::string ATTRIBUTE_JOURNEY_TIME_KEY = "JourneyTime";
inline const std::string ATTRIBUTE_LAST_VISITED_TARGET = "Last Visited Target";
inline const std::string ATTRIBUTE_LAST_VISITED_TARGET_KEY = "LastVisitedTarget";
inline const std::string ATTRIBUTE_TIME_IN_MODEL = "Time In Model";
inline const std::string ATTRIBUTE_TIME_IN_MODEL_KEY = "TimeInModel";
inline const std::string ATTRIBUTE_MODEL_ENTRY_TIME = "Model Entry Time";
inline const std::string ATTRIBUTE_MODEL_ENTRY_TIME_KEY = "ModelEntryTime";
inline const std::string ATTRIBUTE_ORIGIN = "Origin";
inline const std::string ATTRIBUTE_ORIGIN_KEY = "Origin";
inline const std::string ATTRIBUTE_SPEED = "Speed";
inline const std::string ATTRIBUTE_SPEED_KEY = "Speed";
inline const std::string ATTRIBUTE_TARGET = "Target";
inline const std::string ATTRIBUTE_TARGET_KEY = "Target";
inline const std::string ATTRIBUTE_TOTAL_DISTANCE = "Total Distance";
inline const std::string ATTRIBUTE_TOTAL_DISTANCE_KEY = "TotalDistance";
inline const std::string ATTRIBUTE_GENDER = "Gender";
inline const std::string ATTRIBUTE_GENDER_KEY = "Gender";
inline const std::string ATTRIBUTE_WIDTH = "Width";
// "Width" is also the end of "LuggageWidth" below; a search for the shorter text finds both.
inline const std::string ATTRIBUTE_WIDTH_KEY = "Width";
inline const std::string ATTRIBUTE_LUGGAGE_WIDTH = "Luggage Width";
inline const std::string ATTRIBUTE_LUGGAGE_WIDTH_KEY = "LuggageWidth";

// Entity activities: display form, then key form.
inline const std::string ACTIVITY_WALKING = "Walking";
inline const std::string ACTIVITY_WALKING_KEY = "Walking";
inline const std::string ACTIVITY_QUEUING = "Queuing";
// Spelled "Queuing" in both forms; "Queueing" does not match.
inline const std::string ACTIVITY_QUEUING_KEY = "Queuing";
inline const std::string ACTIVITY_WAITING = "Waiting";
inline const std::string ACTIVITY_WAITING_KEY = "Waiting";
inline const std::string ACTIVITY_DELAYED = "Delayed";
inline const std::string ACTIVITY_DELAYED_KEY = "Delayed";
inline const std::string ACTIVITY_ON_STAIRS = "On Stairs";
// The two keys without a direction are texts of their own beside the four directed ones. A check
// for being on stairs in general has to test "OnStairs", "OnStairsUp" and "OnStairsDown".
inline const std::string ACTIVITY_ON_STAIRS_KEY = "OnStairs";
inline const std::string ACTIVITY_ON_ESCALATOR = "On Escalator";
inline const std::string ACTIVITY_ON_ESCALATOR_KEY = "OnEscalator";
inline const std::string ACTIVITY_ON_STAIRS_UP = "On Stairs Up";
// Equals `ACTIVITY_ON_STAIRS_KEY` followed by `DIRECTION_UP_KEY`: "OnStairs" and "Up" give
// "OnStairsUp". The other three directed keys follow the same pattern, while the display forms
// need a space between the parts.
inline const std::string ACTIVITY_ON_STAIRS_UP_KEY = "OnStairsUp";
inline const std::string ACTIVITY_ON_STAIRS_DOWN = "On Stairs Down";
inline const std::string ACTIVITY_ON_STAIRS_DOWN_KEY = "OnStairsDown";
inline const std::string ACTIVITY_ON_ESCALATOR_UP = "On Escalator Up";
inline const std::string ACTIVITY_ON_ESCALATOR_UP_KEY = "OnEscalatorUp";
inline const std::string ACTIVITY_ON_ESCALATOR_DOWN = "On Escalator Down";
inline const std::string ACTIVITY_ON_ESCALATOR_DOWN_KEY = "OnEscalatorDown";

// Directions of travel on stairs and escalators: display form, then key form.
inline const std::string DIRECTION_UP = "Up";
// Changing a direction text does not carry over to the directed activities above, which spell "Up"
// and "Down" out in their own literals.
inline const std::string DIRECTION_UP_KEY = "Up";
inline const std::string DIRECTION_DOWN = "Down";
inline const std::string DIRECTION_DOWN_KEY = "Down";

} // namespace Orvane::Utility::ModelVocabulary
