// COrvnFileWriterBaseInterface: the out-of-line destructor that anchors the interface's vtable.
#include "orvane/io/OrvnFileWriterBaseInterface.h"

COrvnFileWriterBaseInterface::~COrvnFileWriterBaseInterface() = default;
