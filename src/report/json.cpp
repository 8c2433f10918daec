#include "report/json.h"

// A placeholder until the formatter lands: it writes nothing.
namespace fontskim::report {

void WriteJsonFace(platform::Platform&, const JsonFace&) {}

}  // namespace fontskim::report
