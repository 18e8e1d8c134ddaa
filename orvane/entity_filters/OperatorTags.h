// The operator tags of the entity-filter syntax tree and its runtime nodes.
#pragma once

namespace Orvane::Utility
{

/// Logical AND.
struct and_tag
{
};
/// Logical OR.
struct or_tag
{
};
/// Logical NOT.
struct not_tag
{
};
/// Equality comparison.
struct equal_tag
{
};
/// Less-than comparison.
struct less_than_tag
{
};
/// Greater-than comparison.
struct greater_than_tag
{
};

} // namespace Orvane::Utility
