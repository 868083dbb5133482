#pragma once
// The file helpers now live in files/ and the name rules in text/; these names stay for the
// callers that still include this header.

#include "files/fd.h"
#include "files/regularfile.h"
#include "files/wholefile.h"
#include "text/filename.h"

namespace pakscope {

using files::ExeDirectory;
using files::Fd;
using files::OpenForReading;
using files::ReadEntryBytes;
using files::ReadFileRange;
using files::ReadWholeFile;
using files::WriteWholeFile;
using text::IsPlainFileName;

}  // namespace pakscope
