/*
 * Collects the paths of loaded modules ending in _dri.so, then reopens each with flags that pin it
 * and load nothing new.
 */
#include "support/GlDriverKept.h"

#include <dlfcn.h>
#include <link.h>
#include <string>
#include <string_view>
#include <vector>

namespace velmaro::test {

void keepGlDriversLoaded()
{
    // Copies of the paths, so that dlopen runs after the walk and not inside its callback.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so")) static_cast<std::vector<std::string>*>(found)->emplace_back(name);
            return 0;
        },
        &drivers);
    // Loaded already, so this only marks it: never unloaded.
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace velmaro::test
