/*
 * Turns each command's CommandHelp table into what the command line shows: the option names for
 * the parser, the usage lines, the --help text and the roff manual page. Whether an option takes a
 * value depends only on whether its value text is empty, and asksForHelp uses the same split to
 * skip values.
 */
#include "command_help.h"

#include <algorithm>

namespace platform {

std::vector<std::string> CommandHelp::valueOptions() const {
  std::vector<std::string> names;
  for (const CommandOption& o : options)
    if (!o.value.empty()) names.push_back(o.name);
  return names;
}

std::vector<std::string> CommandHelp::switches() const {
  std::vector<std::string> names;
  for (const CommandOption& o : options)
    if (o.value.empty()) names.push_back(o.name);
  return names;
}

CommandOptions parseOptions(const CommandArgs& args, const CommandHelp& help) {
  return CommandOptions(args, help.valueOptions(), help.switches());
}

std::string usageText(const CommandHelp& help) {
  const std::string program = "quillvane " + help.name + " ";
  // Continuation lines are indented past "usage: " (7 characters) and the program prefix: for
  // "labels", 7 + 17 = 24 spaces.
  const std::string indent(7 + program.size(), ' ');
  std::string out;
  for (std::size_t f = 0; f < help.forms.size(); ++f) {
    out += (f == 0 ? "usage: " : "       ") + program;
    for (std::size_t l = 0; l < help.forms[f].size(); ++l) out += (l == 0 ? "" : indent) + help.forms[f][l] + "\n";
  }
  return out;
}

std::string helpText(const CommandHelp& help) {
  std::string out = usageText(help) + "\n" + help.summary + "\n\noptions:\n";
  std::size_t width = 0;
  for (const CommandOption& o : help.options)
    width = std::max(width, o.name.size() + (o.value.empty() ? 0 : o.value.size() + 1));
  for (const CommandOption& o : help.options) {
    const std::string head = o.name + (o.value.empty() ? "" : " " + o.value);
    out += "  " + head + std::string(width - head.size() + 2, ' ') + o.text + "\n";
  }
  // "--help" is six characters, so padding of width - 6 + 2 lines its sentence up with the others;
  // when no head is wider than six, it gets two spaces.
  out += "  --help" + std::string(width > 6 ? width - 6 + 2 : 2, ' ') + "Prints this help.\n";
  return out;
}

bool asksForHelp(const CommandArgs& args, const CommandHelp& help) {
  const std::vector<std::string> takesValue = help.valueOptions();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help") return true;
    // The argument after a value option is skipped, so "--file --help" names a file called --help
    // rather than asking for help.
    if (std::find(takesValue.begin(), takesValue.end(), args[i]) != takesValue.end()) ++i;
  }
  return false;
}

namespace {

// Text as roff reads it literally: backslashes doubled, hyphens as the
// minus sign a command line needs, no line starting with a control character.
std::string roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    // \e prints a literal backslash, and \- the minus sign rather than a hyphen.
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  // A line starting with . or ' would be read as a request; the zero-width \& in front keeps it as
  // text.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

std::string optionItem(const CommandOption& o) {
  const std::string head =
      o.value.empty() ? ".B " + roff(o.name) : ".BI \"" + roff(o.name) + " \" \"" + roff(o.value) + "\"";
  return ".TP\n" + head + "\n" + roff(o.text) + "\n";
}

}  // namespace

std::string manualPage(const std::string& version, const std::vector<std::string>& synopsis,
                       const std::string& description, const std::vector<CommandOption>& programOptions,
                       const std::vector<const CommandHelp*>& commands) {
  std::string out = ".TH QUILLVANE 1 \"\" \"Quillvane " + roff(version) + "\" \"User Commands\"\n";
  out += ".SH NAME\nquillvane \\- mailing lists, labels, envelopes, form letters and reports\n";
  // .nf turns off filling so each synopsis form keeps its own line, until .fi below.
  out += ".SH SYNOPSIS\n.nf\n";
  for (const std::string& s : synopsis) out += "\\fBquillvane\\fR " + roff(s) + "\n";
  for (const CommandHelp* c : commands)
    for (const auto& form : c->forms)
      for (std::size_t l = 0; l < form.size(); ++l)
        out += (l == 0 ? "\\fBquillvane " + roff(c->name) + "\\fR " : std::string("    ")) + roff(form[l]) + "\n";
  out += ".fi\n.SH DESCRIPTION\n" + roff(description) + "\n";
  out += ".SH OPTIONS\n";
  for (const CommandOption& o : programOptions) out += optionItem(o);
  out += ".SH COMMANDS\nEach command runs without a window and needs no display. It prints what it did on standard "
         "output and exits 0; or it prints a message on standard error and exits 2.\n";
  for (const CommandHelp* c : commands) {
    out += ".SS " + roff(c->name) + "\n" + roff(c->summary) + "\n.PP\n.nf\n";
    for (const auto& form : c->forms) {
      out += "quillvane " + roff(c->name);
      for (std::size_t l = 0; l < form.size(); ++l) out += (l == 0 ? " " : "    ") + roff(form[l]) + "\n";
    }
    out += ".fi\n";
    for (const CommandOption& o : c->options) out += optionItem(o);
    // Each command's section ends with a --help item of its own, just as helpText adds one.
    out += optionItem({"--help", "", "Prints the command's usage and options."});
  }
  out += ".SH ENVIRONMENT\n.TP\n.B QUILLVANE_HOME\nThe home folder, holding DATA and SYSDATA; by default "
         "~/.local/share/Quillvane.\n.TP\n.B QUILLVANE_DELIVERED\nThe folder of the delivered tables, instead of the "
         "one installed with the program.\n";
  out += ".SH EXIT STATUS\n0 on success; 2 for a wrong call or a failed command.\n";
  return out;
}

}  // namespace platform
