#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

// Marks a stretch of calls into the OpenGL driver whose allocations the leak checker must not
// report. Mesa's software rasteriser allocates from code it compiles at run time and keeps a few
// hundred bytes per context to the end of the process; those frames belong to no module, so no
// suppression file can name them. Without the address sanitizer this is nothing.
class DriverAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() {}
    ~DriverAllocations() {}
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace engine
