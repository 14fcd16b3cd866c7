// The program's own files in its home (the SYSDATA tables with their memos
// and indexes, the layout files) are read and written by name. One of them
// that is a link leading out of the home would have the program read or
// write someone else's file in its place: such a link is refused, never
// followed.
#pragma once

#include <string>

namespace data {

// "" unless `path` is a link (or a chain of links) whose target lies outside
// the home folder; then a message naming the link and where it leads. A link
// that leads nowhere counts by where it would lead.
std::string linkLeavingHome(const std::string& path);

// The same for a table and the files that go with it (its memo and its
// index, under either case of their extensions): the first such link.
std::string tableLinkLeavingHome(const std::string& dbfPath);

// "" when the address file at `dbfPath` may be opened and written; else what
// refuses it, naming the file. Its table, memo and index are written by name,
// so none of them is followed through:
// - a link another user placed anywhere on its path (placedByAnother): that
//   user chose what would be written;
// - in the home, a link leading out of it (a home unpacked from someone
//   else's archive brings its links along, owned by whoever unpacked it);
// - a memo or index that is a link leading away from the folder the table
//   itself lies in: only the table was chosen, the rest is found beside it.
std::string addressFileLinkProblem(const std::string& dbfPath);

}  // namespace data
