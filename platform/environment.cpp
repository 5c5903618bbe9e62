#include "environment.h"

namespace platform {

Environment& environment() {
    static Environment instance;
    return instance;
}

} // namespace platform
