/*
 * Loads a package for a command and tells on `err` why it could not, so callers need only test the
 * optional. OpenEntry goes through OpenPackage and adds just the range check.
 */
#include "commands.h"
#include "messages.h"

#include <ostream>

namespace pakscope::cli {

std::optional<LoadedPackage> OpenPackage(const std::string& path, std::ostream& err) {
    LoadedPackage pkg = LoadPackageFile(path);
    switch (pkg.status) {
    case LoadStatus::Ok:
        // A cut index is told but does not fail: the package is still returned with the entries it
        // has.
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

std::optional<EntryRecord> OpenEntry(const std::string& path, std::size_t number,
                                     std::ostream& err) {
    const auto pkg = OpenPackage(path, err);
    if (!pkg) return std::nullopt;
    // Numbers start at 1: of 3 entries, 3 gives entries[2] and 4 is refused. Callers must not pass
    // 0, which this check lets through.
    if (number > pkg->catalogue.count()) {
        Tell(err, NoSuchEntry(path, number, pkg->catalogue.count()));
        return std::nullopt;
    }
    return pkg->catalogue.entries[number - 1];
}

}  // namespace pakscope::cli
