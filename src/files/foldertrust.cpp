/*
 * Judges a folder by its owner and mode bits, and puts the verdict into words.
 */
#include "foldertrust.h"

namespace pakscope::files {

FolderTrust JudgeFolder(const struct stat& folder, uid_t user) {
    if (folder.st_uid != user) return FolderTrust::OtherOwner;
    // For the user's own folder, mode 0775 gives OthersMayWrite, while 1777 passes because of the
    // sticky bit.
    if ((folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (folder.st_mode & S_ISVTX) == 0)
        return FolderTrust::OthersMayWrite;
    return FolderTrust::Safe;
}

const char* DescribeTrust(FolderTrust trust) {
    switch (trust) {
    case FolderTrust::Safe:
        return "";
    case FolderTrust::OtherOwner:
        return "belongs to another user";
    case FolderTrust::OthersMayWrite:
        return "may be written by other users";
    }
    return "";
}

}  // namespace pakscope::files
