// The messages the front end shows for a load that failed and for a report that stopped.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "truetype/classification.h"

namespace fontskim::frontend {

// The message line of a load status: an I/O error's or a load failure's; empty when it has none.
std::string_view LoadStatusMessage(LoadStatus status);

// The message of a reading that stopped at a missing table or a field cut by the file's end.
std::string_view ReadFailureMessage(truetype::ReadFailure failure);

}  // namespace fontskim::frontend
