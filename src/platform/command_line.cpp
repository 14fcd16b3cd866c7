/*
 * Parses the options of a windowless command into ordered name/value pairs, runs the command's
 * body with any exception turned into exit code 2 and a message, and routes output between
 * standard output and standard error. standardOutputTaken flips a file-wide flag that
 * summaryStream reads, so it must be called before printOutcome for the counts to stay off
 * standard output.
 */
#include "command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace platform {

namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void say(std::string text) {
  for (char& c : text)
    if (c == '\r') c = ' ';
  std::fprintf(stderr, "quillvane: %s\n", text.c_str());
}

}  // namespace

CommandOptions::CommandOptions(const CommandArgs& args, const std::vector<std::string>& withValue,
                               const std::vector<std::string>& switches) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = listed(withValue, a);
    if (!takesValue && !listed(switches, a)) throw CommandFailure{"unknown option " + a, true};
    if (has(a)) throw CommandFailure{a + " is given twice"};
    if (takesValue) {
      // The next argument is taken as the value whatever it looks like: "--file --pdf" gives
      // --file the value "--pdf".
      if (i + 1 >= args.size()) throw CommandFailure{a + " needs a value"};
      given_.emplace_back(a, args[++i]);
    } else {
      given_.emplace_back(a, std::string());
    }
  }
}

bool CommandOptions::has(const std::string& name) const {
  return std::any_of(given_.begin(), given_.end(), [&](const auto& g) { return g.first == name; });
}

const std::string& CommandOptions::value(const std::string& name) const {
  static const std::string none;
  for (const auto& g : given_)
    if (g.first == name) return g.second;
  return none;
}

long CommandOptions::number(const std::string& name, long low, long high) const {
  const std::string& text = value(name);
  char* end = nullptr;
  errno = 0;
  const long v = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
  // strtol skips leading blanks and stops at the first non-digit, so these checks reject " 5",
  // "12x", "" and values beyond long's range (errno set).
  const bool ok = !text.empty() && end && *end == '\0' && errno == 0 && text.find_first_of(" \t") == std::string::npos;
  if (!ok || v < low || v > high)
    throw CommandFailure{name + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                         ", not \"" + text + "\""};
  return v;
}

int CommandOptions::countOf(const std::vector<std::string>& names) const {
  int n = 0;
  for (const std::string& name : names) n += has(name) ? 1 : 0;
  return n;
}

CommandOutcome runCommand(const std::string& name, const std::string& usage,
                          const std::function<std::string(std::string& notices)>& body) {
  CommandOutcome out;
  try {
    // The body writes its notices straight into out.error; a failure below replaces them with the
    // message.
    out.output = body(out.error);
  } catch (const CommandFailure& f) {
    out.exitCode = 2;
    out.error = "quillvane " + name + ": " + f.message + "\n";
    // Only failures that ask for it add the usage; other exceptions get just their what() text.
    if (f.showUsage) out.error += usage;
  } catch (const std::exception& e) {
    out.exitCode = 2;
    out.error = "quillvane " + name + ": " + e.what() + "\n";
  }
  return out;
}

namespace {
bool outputOnStandardOut = false;
}  // namespace

void standardOutputTaken() { outputOnStandardOut = true; }

std::FILE* summaryStream() { return outputOnStandardOut ? stderr : stdout; }

int printOutcome(const CommandOutcome& outcome) {
  std::fputs(outcome.output.c_str(), summaryStream());
  std::fputs(outcome.error.c_str(), stderr);
  return outcome.exitCode;
}

void StderrPrompts::info(const std::string& text) { say(text); }

void StderrPrompts::error(const std::string& text) { say(text); }

bool StderrPrompts::ask(const std::string& caption, const std::string& text, bool) {
  // Every question is answered No, whatever default is passed.
  say(caption + ": " + text + " (answered No)");
  return false;
}

}  // namespace platform
