/*
 * Runs a print for a command line, with no windows. The constructor opens the address file read
 * only, sets the order tag and the selected query, puts the presort list, printer offsets and
 * early notices into context_, and leaves the cursor on the first record, throwing CommandFailure
 * at any step that fails. toPdf then runs the caller's page loop into a PDF, with the gathered
 * notices put on the canvas first. The member order matters: records_ is destroyed before
 * alongside_, which is destroyed before env_.
 */
#include "headless_run.h"

#include "presort.h"
#include "data/address_file.h"
#include "data/data_set.h"
#include "data/files_read.h"
#include "data/filters.h"
#include "data/home_links.h"
#include "data/preferences.h"
#include "data/settings.h"
#include "platform/command_line.h"
#include "print/print_job.h"
#include "xbase/error.h"
#include "xbase/file.h"
#include "xbase/table.h"

namespace print_run {

namespace {

using platform::CommandFailure;

// The query of the selection.
std::string selectionQuery(const HeadlessSelection& s, data::DataSet& records) {
  // A filter file wins over a current record; a filter that builds an empty query falls back to
  // the kind's meaning of all records.
  if (!s.filterFile.empty()) {
    data::FilterValues values;
    std::string refused;
    // When restoreFilterFrom fills refused, the message is built from it; otherwise the file is
    // reported as missing or unreadable.
    if (!data::restoreFilterFrom(s.filterFile, values, &refused))
      throw CommandFailure{refused.empty() ? "filter file " + s.filterFile + " not found or unreadable"
                                           : "filter file " + refused};
    const std::string tagId = data::storedTagIdentifier(data::Settings());
    records.setTagIdentifier(tagId);
    const std::string user = data::buildQueryString(values, tagId);
    return user.empty() ? queryFor(s.all, {}, 0, tagId) : data::engineQuery(user);
  }
  if (s.current > 0) {
    // A record number beyond the table's record count cannot exist: a current record of 12 in a
    // 10-record file throws.
    if (uint32_t(s.current) > records.table().recordCount())
      throw CommandFailure{"record " + std::to_string(s.current) + " is not in " + s.addressFile};
    // The record must be one of those a run of all records prints.
    records.cursor().setQuery(queryFor(RecordChoice::All, {}, 0, {}));
    if (!goToRecordInView(records, uint32_t(s.current)))
      throw CommandFailure{"record " + std::to_string(s.current) + " is marked deleted; nothing printed"};
    return queryFor(RecordChoice::Current, {}, uint32_t(s.current), {});
  }
  return queryFor(s.all, {}, 0, {});
}

// What is damaged in a file that would not open, as every command that
// reads a table tells it (": ... not a valid table: ..."); else that it may
// be another program's file.
std::string damageOf(const std::string& path) {
  // Opened again only to learn why the first open failed: a corruption error gives its own text,
  // and any other xbase error falls to the generic hint.
  try {
    xbase::Table::open(path, xbase::OpenMode::SharedReadOnly);
  } catch (const xbase::CorruptFileError& e) {
    return std::string(": ") + e.what();
  } catch (const xbase::Error&) {
  }
  return " (may not be a Quillvane file)";
}

}  // namespace

HeadlessRun::HeadlessRun(const HeadlessSelection& s)
    : records_(std::make_unique<data::DataSet>(env_)), addressFile_(s.addressFile), filterFile_(s.filterFile) {
  data::DataSet& records = *records_;
  // Read only: a print never changes the address file.
  records.declare(data::DataSet::addressRecordView());
  if (!xbase::fileExists(s.addressFile)) throw CommandFailure{"File " + s.addressFile + " not found"};
  if (const std::string links = data::addressFileLinkProblem(s.addressFile); !links.empty())
    throw CommandFailure{"Unable to open " + s.addressFile + ": " + links};
  const std::string mended = data::writeIndexLeftOutOfStep(s.addressFile);
  // The message distinguishes a file in use whose copy also failed, a file in use, and a damaged
  // or foreign file.
  if (!alongside_.open(records, s.addressFile))
    throw CommandFailure{!alongside_.copyProblem().empty()
                             ? s.addressFile + ": the file is in use by another program or user, and " + alongside_.copyProblem()
                         : records.openFailedInUse()
                             ? s.addressFile + ": the file is in use by another program or user"
                             : "Unable to open " + s.addressFile + damageOf(s.addressFile)};
  if (s.presort && !data::checkValidIndex(records.table()))
    throw CommandFailure{"the index of " + s.addressFile + " is not valid; reindex the file before a presorted run"};
  if (!s.order.empty()) {
    // Order number 0 means the file's indexes have no such tag.
    if (records.table().indexes().orderNumber(s.order) == 0)
      throw CommandFailure{"the address file has no index tag " + s.order + " (rebuild its indexes, or name another tag)"};
    try {
      records.cursor().setOrder(s.order);
    } catch (const std::exception& e) {
      throw CommandFailure{"the index of " + s.addressFile + " cannot be used: " + e.what()};
    }
  }
  // The query is put in force separately from building it, so a filter the cursor cannot use gets
  // its own message.
  const std::string query = selectionQuery(s, records);
  try {
    records.cursor().setQuery(query);
  } catch (const std::exception& e) {
    throw CommandFailure{std::string("the filter cannot be used: ") + e.what()};
  }
  // The calculated name and address fields, as the print windows get them
  // from the main window: a layout prints the same values either way.
  records.setExtraFields(true);
  context_.records = &records;
  context_.presorted = s.presort;
  if (!mended.empty()) context_.notices.push_back(mended);
  if (!s.offsetsOf.isEmpty()) takePrinterOffset(context_, s.offsetsOf);
  if (s.presort) {
    PresortLeftOut leftOut;
    // The sort reads the records through the cursor with the query in force; records it leaves out
    // come back as notices.
    auto lines = sortForBulkMail(records.cursor(), records.table().fieldIndex("ZIP"), nullptr, &leftOut);
    const std::string psl = presortPath();
    if (!lines || !writePresortFile(psl, *lines)) throw CommandFailure{"Unable to write " + psl + "; no labels printed"};
    context_.presort = std::move(*lines);
    for (std::string& n : leftOutNotices(leftOut)) context_.notices.push_back(std::move(n));
  }
  records.first();
  // A presorted run also needs a record in the sorted list, not only one on the cursor.
  if (records.eof() || (s.presort && context_.presort.empty()))
    throw CommandFailure{"no records to print; nothing written"};
}

HeadlessRun::~HeadlessRun() = default;

HeadlessRun::Outcome HeadlessRun::toPdf(const std::string& pdf, QSizeF sheet, const PageLoop& loop) {
  print::PrintJob job;
  job.setTitle(QStringLiteral("Quillvane"));
  job.setPaper(sheet);
  Outcome outcome;
  // The lambda runs inside runToPdf, so outcome.pages holds the canvas's page number after the
  // loop ends.
  job.onPrint = [&](print::Canvas& canvas) {
    for (const std::string& n : context_.notices) canvas.notice(QString::fromStdString(n));
    loop(canvas, context_);
    outcome.pages = canvas.pageNumber();
  };
  // Checked again now that the address file is open: a name such as
  // /proc/self/fd/N leads to it only now.
  if (!job.runToPdf(pdf, data::FilesRead::ofCommand(addressFile_, filterFile_)))
    throw CommandFailure{job.pdfError().empty() ? "cannot write " + pdf : job.pdfError()};
  // Notices the job gathered while printing are returned as text, beside the page count.
  for (const QString& n : job.notices()) outcome.notices.push_back(n.toStdString());
  return outcome;
}

}  // namespace print_run
