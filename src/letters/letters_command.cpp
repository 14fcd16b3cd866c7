/*
 * Implements the letters command line. lettersCommand parses the options and sends the work to
 * importRtf when --import-rtf is given, otherwise to printLetters; each returns a one-line summary
 * and adds warnings to notices, and a Failure thrown anywhere becomes the command's error.
 * importRtf converts a file into a document and inserts it as a new LETTER.DBF row under a
 * description no other letter has. printLetters checks the option combinations, loads the letter
 * read-only, opens the address records through a HeadlessRun, and writes either one PDF or one PDF
 * per record, named by fileNameFrom.
 */
#include "letters_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <set>

#include "letter_import.h"
#include "letter_print.h"
#include "letter_rows.h"
#include "merge.h"
#include "data/command_description.h"
#include "data/data_set.h"
#include "data/files_read.h"
#include "data/layout_table_reading.h"
#include "data/system_files.h"
#include "platform/ansi_text.h"
#include "platform/counted.h"
#include "platform/home.h"
#include "platform/rtf/page_painter.h"
#include "print_run/headless_run.h"
#include "xbase/file.h"

namespace letters {

namespace {

using Failure = platform::CommandFailure;
using Options = platform::CommandOptions;

Options parse(const platform::CommandArgs& args) { return platform::parseOptions(args, lettersCommandHelp()); }

void openLetters(data::DataSet& letters) {
  if (!data::openLetterTable(letters)) throw Failure{"Unable to Open or Create LETTER.DBF"};
}

std::string importRtf(const Options& o, std::string& notices) {
  // Each print option is refused rather than ignored, so a mixed command line fails before any
  // file is read.
  for (const char* other : {"--file", "--letter", "--pdf", "--pdf-dir", "--name-field", "--filter", "--current",
                            "--copies", "--order"})
    if (o.has(other)) throw Failure{std::string(other) + " does not go with --import-rtf"};
  if (!o.has("--description")) throw Failure{"--description is needed"};
  const std::string file = o.value("--import-rtf");
  const std::string description = o.value("--description");
  // A blank description is refused both as given and again after descriptionToStore, because the
  // form stored may still come out blank.
  if (description.find_first_not_of(' ') == std::string::npos) throw Failure{"the letter needs a description"};
  const QString path = QString::fromLocal8Bit(file.c_str());
  if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable()) throw Failure{"cannot read " + file};
  QTextDocument doc;
  const ImportedLetter imported = importLetterFile(path, doc);
  if (!imported.ok) throw Failure{imported.message.toLocal8Bit().toStdString()};
  // These messages do not fail the import; they go to notices, and only !imported.ok stops it.
  if (!imported.message.isEmpty()) notices += "quillvane letters: " + imported.message.toLocal8Bit().toStdString() + "\n";
  if (!imported.notice.isEmpty()) notices += "quillvane letters: " + file + ": " + imported.notice.toLocal8Bit().toStdString() + "\n";
  if (!imported.warning.isEmpty())
    notices += "quillvane letters: " + file + ": " + imported.warning.toLocal8Bit().toStdString() + "\n";

  // LETTER.DBF is opened only after the file has converted, so a file that cannot be read leaves
  // the table untouched.
  xbase::Environment env;
  data::DataSet letters(env);
  openLetters(letters);
  const data::StoredDescription named = data::descriptionToStore(letters, description, kDescriptionWidth);
  if (named.bytes.find_first_not_of(' ') == std::string::npos) throw Failure{"the letter needs a description"};
  // The duplicate check uses the bytes that will be stored, not the text as typed.
  if (data::findByDescription(letters, named.bytes))
    throw Failure{"a letter \"" + named.text + "\" already exists"};
  letters.insert();
  letters.setText("DESCRIPT", named.bytes);
  if (const QString over = SaveRichText(letters, doc); !over.isEmpty()) {
    // An oversized letter cancels the insert, so no row with an empty letter is posted.
    letters.cancel();
    throw Failure{over.toLocal8Bit().toStdString()};
  }
  if (!letters.post()) throw Failure{"cannot add the letter to LETTER.DBF"};
  return "letters: imported " + file + " as \"" + named.text + "\" (" +
         platform::counted(platform::rtf::pageCount(doc), "page") + ")\n";
}

std::string printLetters(const Options& o, std::string& notices) {
  for (const char* needed : {"--file", "--letter"})
    if (!o.has(needed)) throw Failure{std::string(needed) + " is needed"};
  const bool oneFile = o.has("--pdf"), perRecord = o.has("--pdf-dir");
  // Exactly one of --pdf and --pdf-dir is required: giving both fails, and so does giving neither;
  // --name-field is accepted only together with --pdf-dir.
  if (oneFile == perRecord) throw Failure{"give either --pdf or --pdf-dir"};
  if (perRecord != o.has("--name-field")) throw Failure{"--pdf-dir and --name-field go together"};
  if (o.has("--filter") && o.has("--current")) throw Failure{"--filter and --current do not go together"};
  if (o.has("--description")) throw Failure{"--description goes with --import-rtf"};
  const int copies = o.has("--copies") ? int(o.number("--copies", 1, 999)) : 1;
  const data::FilesRead reads = data::FilesRead::ofCommand(o.value("--file"), o.value("--filter"));
  // An output path that is one of the files the run reads is refused, so the PDF cannot overwrite
  // the address or filter file.
  reads.refuse(o.value("--pdf"));

  QTextDocument letter;
  {
    // Inside this block the letter table and its environment close again before the address
    // records are opened; only the loaded document outlives the block.
    xbase::Environment env;
    data::ReadAlongside rows;
    data::DataSet letters(env);
    // Read only: the Print Letters window of a running instance may hold the table.
    if (const std::string problem = data::openLayoutTableToRead(letters, rows, data::letterTable(), "letters");
        !problem.empty())
      throw Failure{problem};
    const std::vector<std::string> matching = data::descriptionsMatching(letters, o.value("--letter"));
    if (matching.empty()) throw Failure{"no letter \"" + o.value("--letter") + "\""};
    // Two letters of one description (in any case): printing either could be the wrong one.
    if (matching.size() > 1) {
      std::string named;
      // The names are joined as a list: for x, y and z the separators are "", ", " and " and ",
      // which gives "x", "y" and "z".
      for (std::size_t i = 0; i < matching.size(); ++i)
        named += (i == 0 ? "" : i + 1 == matching.size() ? " and " : ", ") +
                 ("\"" + platform::fromFileText(matching[i]).toStdString() + "\"");
      throw Failure{std::to_string(matching.size()) + " letters are described \"" + o.value("--letter") + "\": " +
                    named + "; give one of them another description in the Print Letters window"};
    }
    // Moves the table to the named letter's row, which unreadableLetter and LoadRichText then read
    // from.
    data::findByDescription(letters, o.value("--letter"));
    if (const QString unread = unreadableLetter(letters); !unread.isEmpty())
      throw Failure{unread.toLocal8Bit().toStdString()};
    QString leftOut;
    if (const QString over = LoadRichText(letters, letter, &leftOut); !over.isEmpty())
      throw Failure{over.toLocal8Bit().toStdString()};
    if (!leftOut.isEmpty())
      notices += "quillvane letters: the letter \"" + o.value("--letter") + "\": " + leftOut.toLocal8Bit().toStdString() + "\n";
  }
  const QSizeF paper = letterPaper(letter);

  print_run::HeadlessSelection selection;
  selection.addressFile = o.value("--file");
  selection.filterFile = o.value("--filter");
  if (o.has("--current")) selection.current = o.number("--current", 1, 2147483647);
  selection.order = o.value("--order");
  print_run::HeadlessRun run(selection);
  data::DataSet& records = run.records();

  std::string nameField;
  QDir folder;
  if (perRecord) {
    nameField = o.value("--name-field");
    // The field is checked before the folder is made, so a wrong field name creates no folder.
    if (records.fieldIndex(nameField) < 0) throw Failure{"no field " + nameField + " in " + selection.addressFile};
    folder.setPath(QString::fromLocal8Bit(o.value("--pdf-dir").c_str()));
    if (!folder.exists() && !QDir().mkpath(folder.path())) throw Failure{"cannot make " + o.value("--pdf-dir")};
  }

  std::set<QString> used;
  // used holds names in lower case, so Smith.pdf and smith.pdf clash; the second becomes
  // Smith-2.pdf and a third Smith-3.pdf.
  auto recordFile = [&]() {
    // Names in the address file's code page; a clash gets a number.
    const QString base = platform::fromFileText(fileNameFrom(records.text(nameField)));
    QString name = base + ".pdf";
    for (int n = 2; used.count(name.toLower()); ++n) name = base + "-" + QString::number(n) + ".pdf";
    used.insert(name.toLower());
    return QFile::encodeName(folder.filePath(name)).toStdString();
  };
  LetterLoopInput in;
  in.letter = &letter;
  in.copies = copies;
  // With one file per record, each toPdf call merges only the record the set is on.
  in.oneRecord = perRecord;
  in.today = today();
  int count = 0, pages = 0, files = 0;
  // A file not written whole is removed and the run stops there.
  auto printInto = [&](const std::string& pdf) {
    try {
      // A file of a record's name may be one the run reads (--pdf-dir beside the address file).
      reads.refuse(pdf);
      const auto outcome = run.toPdf(pdf, paper, [&](print::Canvas& canvas, const print_run::PageLoopContext& context) {
        // count adds the letters each call composes, while pages comes from the outcome of each
        // PDF.
        count += composeLetters(canvas, *context.records, in).letters;
      });
      pages += outcome.pages;
    } catch (Failure& stopped) {
      // The files of the records before are whole and stay: said as they
      // are, never as "nothing was written".
      if (files == 0) throw;
      const std::string nothing = "; nothing was written.";
      std::string& m = stopped.message;
      // "cannot write a.pdf; nothing was written." becomes "cannot write a.pdf. The run stopped
      // there; 2 files written before it stay in DIR."
      if (m.size() >= nothing.size() && m.compare(m.size() - nothing.size(), nothing.size(), nothing) == 0)
        m.erase(m.size() - nothing.size());
      m += ". The run stopped there; " + platform::counted(files, "file") + " written before it stay in " +
           o.value("--pdf-dir") + ".";
      throw;
    }
    // files counts only files that finished, which is why it is still zero when the first one
    // fails.
    ++files;
  };
  if (oneFile) {
    printInto(o.value("--pdf"));
  } else {
    // The do-while writes the file for the record the set starts on before next() is first called,
    // so at least one file is attempted.
    do printInto(recordFile());
    while (records.next());
  }
  using platform::counted;
  const std::string made = counted(count, "letter") + ", " + counted(pages, "page");
  if (oneFile) return "letters: " + made + " -> " + o.value("--pdf") + "\n";
  return "letters: " + made + " in " + counted(files, "file") + " -> " + o.value("--pdf-dir") + "\n";
}

}  // namespace

// Works byte by byte and replaces only control and reserved characters, so bytes from 0x80 up are
// kept. Example: " a/b:c. " becomes " a_b_c. ", loses its trailing blank and dot, then its leading
// blank, giving "a_b_c".
std::string fileNameFrom(const std::string& value) {
  std::string out;
  for (char c : value) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool bad = u < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
                     c == '<' || c == '>' || c == '|' || u == 0x7F;
    out += bad ? '_' : c;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  std::size_t i = 0;
  while (i < out.size() && (out[i] == ' ' || out[i] == '.')) ++i;
  // The result is cut to at most 120 bytes, counted after the leading blanks and dots are dropped.
  out = out.substr(i, 120);
  return out.empty() ? "letter" : out;
}

const platform::CommandHelp& lettersCommandHelp() {
  static const platform::CommandHelp help{
      "letters",
      "Prints a form letter merged with an address file to PDF, or makes a letter of an RTF file.",
      {{"--file ADDRESSFILE --letter DESCRIPTION --pdf OUT.pdf", "[--filter FLTFILE | --current RECNO] [--order TAG] [--copies N]"},
       {"--file ADDRESSFILE --letter DESCRIPTION --pdf-dir DIR --name-field FIELD",
        "[--filter FLTFILE | --current RECNO] [--order TAG] [--copies N]"},
       {"--import-rtf FILE --description TEXT"}},
      {{"--file", "ADDRESSFILE", "The address file the letters are merged with."},
       {"--letter", "DESCRIPTION", "The letter to print."},
       {"--pdf", "OUT.pdf", "Writes every letter into this one PDF file."},
       {"--pdf-dir", "DIR", "Writes one PDF file a record into this folder."},
       {"--name-field", "FIELD", "With --pdf-dir: the field whose value names each record's file."},
       {"--filter", "FLTFILE", "Prints only the records the saved filter matches."},
       {"--current", "RECNO", "Prints only that record."},
       {"--order", "TAG", "Prints in the order of this index tag, as the main window can (in the file's own order when not given)."},
       {"--copies", "N", "Prints each letter N times."},
       {"--import-rtf", "FILE", "Makes a new letter of this RTF file, Word or Writer document, web page or text."},
       {"--description", "TEXT", "With --import-rtf: the new letter's description."}}};
  return help;
}

CommandOutcome lettersCommand(const platform::CommandArgs& args) {
  return platform::runCommand("letters", platform::usageText(lettersCommandHelp()), [&](std::string& notices) {
    const Options o = parse(args);
    // A command with no options at all fails with "nothing to do".
    if (o.empty()) throw Failure{"nothing to do", true};
    if (o.has("--import-rtf")) return importRtf(o, notices);
    return printLetters(o, notices);
  });
}

// printOutcome turns the outcome into the printed text and the exit status.
int runLettersCommand(const platform::CommandArgs& args) { return platform::printOutcome(lettersCommand(args)); }

}  // namespace letters
