// Files read or written whole, and outside files read as a stream: the checks
// every reader of a file that someone else may have made goes through, and
// the one way a file is replaced.
//
// Reading: only regular files (after links) are read; a folder, a device or a
// FIFO is refused at once, without waiting on it, and a file read whole into
// memory has a cap on its size, checked before a byte is read.
// Writing: the new contents go to a temporary file beside the file, created
// afresh (createFreshFile: never through a link or into a file planted at the
// temporary name), and renamed over the file once whole. A link at the file's
// own name is so replaced, not written through, and a failed write leaves the
// old file as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace xbase {

// Reads the whole regular file at `path` into `bytes`. False when no file has
// the name; throws Error when it is not a regular file, is larger than
// `maxBytes` or cannot be read.
bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

// Opens the regular file at `path` for reading as a stream ("rb"). Null when
// it cannot be opened or is not a regular file, with the reason (after the
// path and ": ") in `problem` when one is given.
std::FILE* openRegularStream(const std::string& path, std::string* problem = nullptr);

// Replaces the file at `path` with `bytes`, written to `path` +
// `temporarySuffix` first (permissions 0666 less the umask). Throws Error;
// the file is then as it was and no temporary is left behind.
void replaceFile(const std::string& path, std::string_view bytes, const std::string& temporarySuffix = ".new");

// A byte count as messages give a cap: "64 KiB", "16 MiB".
std::string sizeText(std::size_t bytes);

}  // namespace xbase
