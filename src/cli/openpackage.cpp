#include "commands.h"
#include "messages.h"

#include <ostream>

namespace pakscope::cli {

std::optional<LoadedPackage> OpenPackage(const std::string& path, std::ostream& err) {
    LoadedPackage pkg = LoadPackageFile(path);
    switch (pkg.status) {
    case LoadStatus::Ok:
        if (const std::string cut = IndexCut(pkg.walkEnd, pkg.catalogue.count()); !cut.empty())
            Tell(err, cut);
        return pkg;
    case LoadStatus::CannotOpen:
        Tell(err, pkg.openError.notRegularFile ? NotARegularFile(path)
                                               : CannotOpen(path, pkg.openError.number));
        break;
    case LoadStatus::NotAPackage:
        Tell(err, NotAPackage(path));
        break;
    }
    return std::nullopt;
}

}  // namespace pakscope::cli
