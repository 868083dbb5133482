// The commands of pakscope-cli that need Qt: each hands the whole line over to the full program.
#include "commands.h"
#include "handover.h"

namespace pakscope::cli {

int UnpackCommand(const Arguments&, std::ostream&, std::ostream& err) {
    return HandOver(err);
}
int PackCommand(const Arguments&, std::ostream&, std::ostream& err) {
    return HandOver(err);
}
int PictureCommand(const Arguments&, std::ostream&, std::ostream& err) {
    return HandOver(err);
}
int DiffCommand(const Arguments&, std::ostream&, std::ostream& err) {
    return HandOver(err);
}
int VerifyCommand(const Arguments&, std::ostream&, std::ostream& err) {
    return HandOver(err);
}
int GrepCommand(const Arguments&, std::ostream&, std::ostream& err) {
    return HandOver(err);
}
int ThumbnailCommand(const Arguments&, std::ostream&, std::ostream& err) {
    return HandOver(err);
}
int ListJsonCommand(const std::string&, const health::CheckLimits&, std::ostream&,
                    std::ostream& err) {
    return HandOver(err);
}

}  // namespace pakscope::cli
