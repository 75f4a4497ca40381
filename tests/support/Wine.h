#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace lz::test {

// Whether this Windows program runs under Wine, whose every system call goes through its
// server: timings there are bounded more loosely than on a real system.
inline bool underWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace lz::test
