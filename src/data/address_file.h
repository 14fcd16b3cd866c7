// Address files: creating one (its 23 fields and 26 tags), rebuilding its
// indexes, opening one into a data set with the messages the user sees, and
// naming new files.
#pragma once

#include <string>
#include <vector>

#include "address_layout.h"
#include "data_set.h"
#include "xbase/index_set.h"
#include "xbase/table.h"

namespace data {

// CreateAddressFile: creates and indexes a new, empty address file at `path`
// with the given widths. Messages: "Create failed", "File creation failed",
// "Unable to create index files". The file is closed afterwards.
bool createAddressFile(const std::string& path, const FieldWidths& widths);
// BuildAddressIndexes: deletes the table's index file, if any, and creates
// the 26 tags. "Unable to create index files" on failure (a cancel too).
// `progress` counts the records read over all tags.
bool buildAddressIndexes(xbase::Table& table, xbase::Progress* progress = nullptr);
// True when the table has the 23 stored fields of an address file (by name).
bool hasAddressFields(const xbase::Table& table);
// The address tags an address file's index lacks, in creation order; empty
// for a table that is not an address file.
std::vector<std::string> missingAddressTags(const xbase::Table& table);
// The 26 tags of an address file, then any other tag its index holds (a
// user's own), for a reindex that loses none of them.
std::vector<xbase::TagSpec> addressIndexTags(xbase::Table& table);
// CheckValidIndex: all 26 tag names present, looked up in the fixed order,
// and the index in step with the records (see xbase::Table::indexOutOfStep).
bool checkValidIndex(const xbase::Table& table);
// For a command that only reads the address file: an index that a run cut
// short left out of step with the records (a pack or a bulk change killed
// before its index was written) cannot be read through, and is written anew
// from the records when the file can be taken alone (deleted records stay).
// What to tell the user; "" when nothing was wrong or nothing could be done.
std::string writeIndexLeftOutOfStep(const std::string& path);
// OpenQVWFile: opens an address file into `dataSet` (declared with the record
// view) and reports whether its index is valid; on failure shows the
// "Unable to open ..." message.
bool openAddressFile(DataSet& dataSet, const std::string& path, bool& indexValid);

// The first of ADD0001 ... ADD9999 with no .DBF in `dataFolder` (ADD0001 when all exist).
std::string defaultNewFileName(const std::string& dataFolder);
// A name the new-file dialog accepts: a letter or "_", then letters, digits or "_".
bool isValidNewName(const std::string& name);
// GetDatabasePath: the folder of the open file, with a trailing separator.
std::string databasePath(const DataSet& dataSet);

}  // namespace data
