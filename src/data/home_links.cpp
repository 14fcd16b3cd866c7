/*
 * Decides whether the program may go through a path that is a symbolic link, measured against the
 * canonical home folder. linkLeavingHome resolves one path and reports a target outside the home.
 * tableLinkLeavingHome runs that check over a table and its .fpt, .dbt and .cdx companions.
 * addressFileLinkProblem combines three tests on an address table's files, in order:
 * placedByAnother, the home check (only when the table's folder is inside the home), then whether
 * each companion link resolves into the table's own folder.
 */
#include "home_links.h"

#include <filesystem>
#include <system_error>

#include "output_file.h"
#include "platform/home.h"
#include "xbase/file.h"

namespace data {

namespace fs = std::filesystem;

std::string linkLeavingHome(const std::string& path) {
  std::error_code ec;
  // A path that is not a link, or that cannot be examined at all, passes at once; only links go on
  // to be resolved.
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return {};
  const fs::path target = fs::weakly_canonical(path, ec);
  if (ec) return path + ": a link that cannot be followed; the program does not use its own files through it";
  const fs::path home = fs::weakly_canonical(platform::homeFolder(), ec);
  // The trailing slash keeps a sibling folder from passing as inside: with home "/h/q", a target
  // "/h/q2/x" does not start with "/h/q/".
  const std::string inside = home.string() + (home.string().ends_with('/') ? "" : "/");
  // When the home itself cannot be resolved, `ec` is set and every link counts as leaving it.
  if (!ec && target.string().starts_with(inside)) return {};
  return path + ": a link to " + target.string() + ", outside the home folder " + platform::homeFolder() +
         "; the program does not read or write its own files through it";
}

std::string tableLinkLeavingHome(const std::string& dbfPath) {
  // The table comes first, then both memo kinds, then the index; the first message found is
  // returned.
  for (const std::string& p : {dbfPath, xbase::companionPath(dbfPath, ".fpt"), xbase::companionPath(dbfPath, ".dbt"),
                               xbase::companionPath(dbfPath, ".cdx")})
    if (std::string problem = linkLeavingHome(p); !problem.empty()) return problem;
  return {};
}

namespace {

bool insideHome(const fs::path& path) {
  std::error_code ec;
  const fs::path home = fs::weakly_canonical(platform::homeFolder(), ec);
  // An unresolvable or empty home means nothing is inside it, so addressFileLinkProblem then skips
  // its home check.
  if (ec || home.empty()) return false;
  const std::string inside = home.string() + (home.string().ends_with('/') ? "" : "/");
  return path == home || path.string().starts_with(inside);
}

}  // namespace

std::string addressFileLinkProblem(const std::string& dbfPath) {
  // The memo file either kind of table reads (a dBASE table's .dbt too) and the index.
  const std::string files[] = {dbfPath, xbase::companionPath(dbfPath, ".fpt"), xbase::companionPath(dbfPath, ".dbt"),
                               xbase::companionPath(dbfPath, ".cdx")};
  // Each of the four files is asked first, before any home or folder test, so another user's link
  // is named even inside the home.
  for (const std::string& file : files)
    if (std::string placed = placedByAnother(file); !placed.empty())
      return file + " is " + placed + "; nothing is read or written through it";
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::absolute(dbfPath, ec).parent_path(), ec);
  if (!ec && insideHome(folder))
    if (std::string leaving = tableLinkLeavingHome(dbfPath); !leaving.empty()) return leaving;
  // Links followed to the end, a dangling one too: a memo or index not yet
  // made would be made where it leads.
  const std::string tableFolder = platform::folderOf(resolvedOutputPath(dbfPath));
  // The table itself is skipped: only the companions must lie beside it.
  for (const std::string& file : {files[1], files[2], files[3]}) {
    if (!fs::is_symlink(fs::symlink_status(file, ec))) continue;
    const std::string target = resolvedOutputPath(file);
    // For example, /d/a.dbf with a.cdx linking to /tmp/x.cdx gives folder /tmp against /d and is
    // refused; a link to another name in /d passes.
    if (platform::folderOf(target) != tableFolder)
      return file + ": a link to " + target + ", away from the folder of the address file it goes with (" +
             tableFolder + "); nothing is read or written through it";
  }
  return {};
}

}  // namespace data
