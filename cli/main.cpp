// talvenor-cli: verify, generate and scan identification numbers in bulk.
#include "io/byte_source.hpp"
#include "io/command_error.hpp"
#include "generate_business_numbers.hpp"
#include "generate_command.hpp"
#include "io/interrupt.hpp"
#include "io/output_buffer.hpp"
#include "places_command.hpp"
#include "row_writer.hpp"
#include "scan_command.hpp"
#include "verify_command.hpp"
#include "verify_numbers.hpp"

#include "talvenor/number_types.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#ifndef TALVENOR_VERSION
#error "TALVENOR_VERSION must come from the build"
#endif

namespace {

using talvenor::cli::OutputFormat;

const CLI::Validator EncodingName(
    [](const std::string& text) -> std::string {
      if (talvenor::cli::ParseInputEncoding(text)) return {};
      return "\"" + text + "\" is no encoding talvenor-cli reads; use " +
             talvenor::cli::InputEncodingChoices();
    },
    "NAME");

// A --type value: one of the rules' number type names that `accepted` holds.
CLI::Validator NumberTypeOf(std::vector<talvenor::NumberType> accepted) {
  return CLI::Validator(
      [accepted](const std::string& text) -> std::string {
        for (const talvenor::NumberType type : accepted) {
          if (talvenor::NumberTypeName(type) == text) return {};
        }
        std::string names;
        for (const talvenor::NumberType type : accepted) {
          names += names.empty() ? "" : ", ";
          names += talvenor::NumberTypeName(type);
        }
        return "\"" + text + "\" is not a type this command takes: " + names;
      },
      "TYPE");
}

// The format names, and `extra` after them: the choices, the help text
// ("tsv (default), csv or jsonl") and the option text ("tsv|csv|jsonl").
struct FormatChoices {
  std::vector<std::string> names;
  std::string help;
  std::string option;
};
FormatChoices FormatChoicesWith(std::optional<std::string> extra = std::nullopt) {
  FormatChoices choices;
  for (const auto& entry : talvenor::cli::OutputFormatNames) choices.names.emplace_back(entry.name);
  if (extra) choices.names.push_back(*extra);
  const std::size_t formats = std::size(talvenor::cli::OutputFormatNames);
  for (std::size_t i = 0; i < formats; ++i) {
    if (i > 0) choices.help += i + 1 == formats ? " or " : ", ";
    choices.help += choices.names[i];
    if (i == 0) choices.help += " (default)";
  }
  for (std::size_t i = 0; i < choices.names.size(); ++i) {
    if (i > 0) choices.option += '|';
    choices.option += choices.names[i];
  }
  return choices;
}

// The option's text is turned into the format after parsing.
CLI::Option* AddFormatOption(CLI::App& command, std::string& format,
                             const std::string& names = "-f,--format") {
  const FormatChoices choices = FormatChoicesWith();
  return command.add_option(names, format, choices.help)
      ->check(CLI::IsMember(choices.names))
      ->option_text(choices.option);
}

OutputFormat FormatNamed(const std::string& name) {
  return talvenor::cli::ParseOutputFormat(name).value_or(OutputFormat::Tsv);
}

// scan's folders, filters and reports; returns the options that choose a
// report, of which one at most may be given.
std::vector<CLI::Option*> AddScanReportOptions(CLI::App& command, talvenor::cli::ScanOptions& scan) {
  using Report = talvenor::cli::ScanOptions::Report;
  command.add_flag("-r,--recursive", scan.recursive, "Read the files inside named folders");
  command.add_flag_callback("-R,--dereference-recursive", [&scan] {
    scan.recursive = true;
    scan.follow = true;
  }, "As -r, following symbolic links too");
  command.add_flag("--follow", scan.follow, "With -r: follow symbolic links in folders");
  command.add_option("--include", scan.include, "Only files whose name matches GLOB;\nrepeatable")
      ->option_text("GLOB")
      ->allow_extra_args(false);
  command.add_option("--exclude", scan.exclude, "Leave out files whose name matches GLOB;\nrepeatable")
      ->option_text("GLOB")
      ->allow_extra_args(false);
  command.add_option("--kind", scan.kinds, "Only finds of these kinds (national,\nresident, resident-old)")
      ->option_text("KIND[,KIND]")
      ->allow_extra_args(false);
  command.add_option("--min-confidence", scan.minConfidence, "Only finds this sure or surer\n(low, medium or high)")
      ->option_text("LEVEL");
  command.add_flag("--redact", scan.redact,
                   "List the masked number and a keyed hash\ninstead of found and id");
  command.add_option("--hash-key", scan.hashKeyFile, "With --redact: the file whose bytes key\nthe HMAC-SHA-256")
      ->option_text("FILE");
  const auto report = [&scan](Report chosen) { return [&scan, chosen] { scan.report = chosen; }; };
  CLI::Option* count = command.add_flag_callback("-c,--count", report(Report::Count), "Only the number of finds in each file");
  CLI::Option* with = command.add_flag_callback("-l,--files-with-matches", report(Report::FilesWithMatches),
                                                "Only the names of files with finds");
  CLI::Option* without = command.add_flag_callback("-L,--files-without-match", report(Report::FilesWithoutMatch),
                                                   "Only the names of files without finds");
  CLI::Option* quiet = command.add_flag_callback("-q,--quiet", report(Report::Quiet),
                                                 "Write nothing; answer by the exit status");
  CLI::Option* summary = command.add_flag_callback("--summary", report(Report::Summary),
                                                   "Finds in each file by kind and confidence,\nwith a total");
  return {count, with, without, quiet, summary};
}

constexpr const char* Subcommands[] = {"verify", "generate", "scan", "places"};

// Edits (insert, delete, replace, swap two neighbours) from one word to
// the other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The first word when it is no subcommand: the message, with the nearest
// subcommand when one is near.
std::optional<std::string> UnknownSubcommand(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-' || argv[1][0] == '\0') return std::nullopt;
  const std::string word = argv[1];
  for (const char* name : Subcommands) {
    if (word == name) return std::nullopt;
  }
  std::string message = "unknown subcommand " + talvenor::cli::ShellQuoted(word);
  if (word.find_first_of("'\\\"$ ") == std::string::npos && message.back() != '\'') {
    message = "unknown subcommand '" + word + "'";
  }
  const char* nearest = nullptr;
  std::size_t best = 3;
  for (const char* name : Subcommands) {
    const std::size_t distance = EditDistance(word, name);
    if (distance < best || std::string_view(name).starts_with(word)) {
      best = std::min(best, distance);
      nearest = name;
    }
  }
  if (nearest != nullptr) message += "; did you mean '" + std::string(nearest) + "'?";
  return message + " (verify, generate, scan or places)";
}

// -o FILE: the output goes to a temporary file beside FILE, renamed into
// place only when the command succeeds, so that FILE is never left half
// written.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path) : path_(path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = folder + "." + base + ".XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
      throw talvenor::cli::CommandError(talvenor::cli::ShellQuoted(path) + ": " +
                                        std::strerror(errno));
    }
    temporary_ = pattern;
    // As a new file would be made: 0666 less the umask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  ~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  int Fd() const noexcept { return fd_; }
  // Renames the temporary file into place; throws CommandError.
  void Keep() {
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0 || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
      throw talvenor::cli::CommandError(talvenor::cli::ShellQuoted(path_) + ": " +
                                        std::strerror(errno));
    }
    temporary_.clear();
  }

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Verify, generate and scan Taiwanese identification numbers in bulk.",
               "talvenor-cli"};
  app.set_version_flag("--version", std::string("talvenor-cli ") + TALVENOR_VERSION);
  app.require_subcommand(1);
  app.failure_message([](const CLI::App*, const CLI::Error& error) {
    return "talvenor-cli: " + std::string(error.what()) +
           "\nRun with --help for more information.\n";
  });
  app.footer(
      "Exit status: 0 all valid or nothing found, 1 something invalid or found,\n"
      "2 usage or I/O error. See talvenor-cli(1) for the details.");
  app.get_formatter()->column_width(28);

  std::string verifyFormat(talvenor::cli::OutputFormatNames[0].name);
  std::string generateFormat(talvenor::cli::OutputFormatNames[0].name);
  std::string scanFormat(talvenor::cli::OutputFormatNames[0].name);

  talvenor::cli::VerifyOptions verify;
  std::string verifyEncoding(talvenor::cli::InputEncodingNames[0].name);
  std::optional<std::string> verifyDelimiter;
  CLI::App* verifyCommand = app.add_subcommand(
      "verify", "Check numbers, one a line or one CSV column");
  verifyCommand->add_option("FILE", verify.files, "Input files; none or - for standard input")
      ->option_text("...");
  verifyCommand->add_option("-i,--id", verify.ids,
                            "Check these numbers (the words after it)\n"
                            "instead of files")
      ->option_text("ID...")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  verifyCommand->add_option("-c,--column", verify.column,
                            "CSV input: check this column (name or number)")
      ->option_text("NAME|N");
  verifyCommand->add_flag("--header", verify.header,
                          "With --column N: skip a header record");
  CLI::Option* delimiterOption =
      verifyCommand->add_option("-d,--delimiter", verifyDelimiter,
                                "With --column: the field separator, a character\n"
                                "or tab (default ,)")
          ->option_text("CHAR|tab");
  bool verifyTab = false;
  verifyCommand->add_flag("-t", verifyTab, "The same as -d tab")->excludes(delimiterOption);
  verifyCommand->add_flag("--append", verify.append,
                          "With --column: each input record whole, then its\n"
                          "verdict");
  verifyCommand->add_flag("--flexible", verify.flexible,
                          "With --append: keep records longer than the\n"
                          "header, and inputs with other headers");
  const FormatChoices verifyFormats = FormatChoicesWith("json");
  verifyCommand->add_option("-f,--format", verifyFormat,
                            verifyFormats.help + "; json with --summary")
      ->check(CLI::IsMember(verifyFormats.names))
      ->option_text(verifyFormats.option);
  verifyCommand->add_flag("--summary", verify.summary,
                          "Only counts by reason, kind and place");
  verifyCommand->add_flag("--only-invalid", verify.onlyInvalid, "Write only the invalid inputs");
  verifyCommand->add_flag("--only-valid", verify.onlyValid, "Write only the valid inputs");
  verifyCommand->add_flag("-q,--quiet", verify.quiet,
                          "Write nothing; answer by the exit status");
  std::string verifyType(talvenor::NumberTypeName(talvenor::NumberType::PersonalID));
  {
    std::vector<talvenor::NumberType> types(talvenor::AllNumberTypes.begin(), talvenor::AllNumberTypes.end());
    verifyCommand->add_option("--type", verifyType,
                              "id (default), ubn (統一編號), invoice, citizen-certificate,\n"
                              "mobile-barcode or donation-code")
        ->check(NumberTypeOf(types))
        ->option_text("TYPE");
  }
  verifyCommand->add_flag("--normalise,--normalize", verify.normalise,
                          "Trim, drop spaces and hyphens, full-width to ASCII");
  const std::string encodingHelp = "Input encoding: " + talvenor::cli::InputEncodingChoices();
  verifyCommand->add_option("--encoding", verifyEncoding, encodingHelp)
      ->check(EncodingName)
      ->option_text("NAME");
  std::string outputPath;
  bool lineBuffered = false;
  const auto addOutputOptions = [&](CLI::App& command, bool live) {
    command.add_option("-o,--output", outputPath,
                       "Write to FILE, put in place only when done")
        ->option_text("FILE");
    if (live) {
      command.add_flag("--line-buffered", lineBuffered,
                       "Write each line as it is done (as on a terminal)");
    }
  };
  addOutputOptions(*verifyCommand, true);
  verifyCommand->footer(
      "Exit status: 0 every input valid, 1 one or more invalid, 2 usage or I/O error;\n"
      "130 or 143 after SIGINT or SIGTERM (the rows written are whole).");

  talvenor::cli::GenerateOptions generate;
  CLI::App* generateCommand =
      app.add_subcommand("generate", "Write valid (or deliberately invalid) numbers");
  // Counts and seeds are read by the rules, as in every front end.
  generateCommand->add_option("-n,--count", generate.count, "How many numbers")
      ->required()
      ->type_name("N")
      ->option_text("N");
  generateCommand->add_option("--kind", generate.kind, "national (default), resident or resident-old")
      ->option_text("KIND");
  generateCommand->add_option("--place", generate.places,
                              "Region letter or place name; repeatable")
      ->option_text("LETTER|NAME")
      ->take_last()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  generateCommand->add_option("--gender", generate.gender, "male, female or any (default)")
      ->option_text("GENDER");
  generateCommand->add_option("--category", generate.category,
                              "Resident numbers: foreign, mainland,\n"
                              "hong-kong-macao, no-household-registration")
      ->option_text("CATEGORY");
  generateCommand->add_option("--seed", generate.seed,
                              "Same seed and version: the same numbers anywhere")
      ->type_name("S")
      ->option_text("S");
  std::string generateType(talvenor::NumberTypeName(talvenor::NumberType::PersonalID));
  generateCommand->add_option("--type", generateType, "id (default) or ubn (統一編號)")
      ->check(NumberTypeOf({talvenor::NumberType::PersonalID, talvenor::NumberType::BusinessNumber}))
      ->option_text("TYPE");
  bool generateLegacy = false;
  generateCommand->add_flag("--legacy", generateLegacy,
                            "With --type ubn: only numbers that pass the rule\n"
                            "of before 2023 as well");
  generateCommand->add_flag("--unique", generate.unique, "No number twice");
  generateCommand->add_option("--invalid", generate.invalidRate,
                              "Share made invalid on purpose, labelled (0.1, 10%)")
      ->option_text("RATE");
  const CLI::Option* generateFormatOption =
      AddFormatOption(*generateCommand, generateFormat, "-f,--format");
  bool generateNoHeader = false;
  generateCommand->add_flag("--no-header", generateNoHeader,
                            "Leave out the header row of a table");
  addOutputOptions(*generateCommand, false);

  talvenor::cli::ScanOptions scan;
  std::string maskKeep;
  std::string scanEncoding(talvenor::cli::InputEncodingNames[0].name);
  CLI::App* scanCommand =
      app.add_subcommand("scan", "Find numbers inside free text, or mask them");
  scanCommand->add_option("FILE", scan.files, "Input files; none or - for standard input")
      ->option_text("...");
  scanCommand->add_flag("--all", scan.all,
                        "Also near misses: well-formed, failing the check");
  const CLI::Option* scanFormatOption = AddFormatOption(*scanCommand, scanFormat, "-f,--format");
  scanCommand->add_option("--keyword", scan.keywords,
                          "A context word besides the built-in ones;\nrepeatable")
      ->option_text("WORD")
      ->allow_extra_args(false);
  scanCommand->add_flag("--mask", scan.mask,
                        "Copy the text with numbers masked (A12****789)");
  const CLI::Option* maskKeepOption =
      scanCommand->add_option("--mask-keep", maskKeep,
                              "With --mask: characters kept at each end\n(default 3,3; at most 6 in all)")
          ->option_text("HEAD,TAIL");
  scanCommand->add_flag("--valid-only", scan.validOnly,
                        "With --mask: mask valid numbers only (by default\n"
                        "near misses are masked too: a mistyped number is\n"
                        "still someone's)");
  scanCommand->add_flag("--join-lines", scan.joinLines,
                        "Also numbers split by one line break (A1234\\n56789)");
  std::string scanType(talvenor::NumberTypeName(talvenor::NumberType::PersonalID));
  scanCommand->add_option("--type", scanType,
                          "id (default), or ubn for 統一編號 (eight digits,\n"
                          "too common to look for unless asked)")
      ->check(NumberTypeOf({talvenor::NumberType::PersonalID, talvenor::NumberType::BusinessNumber}))
      ->option_text("TYPE");
  scanCommand->add_option("--encoding", scanEncoding, encodingHelp)
      ->check(EncodingName)
      ->option_text("NAME");
  const std::vector<CLI::Option*> scanReports = AddScanReportOptions(*scanCommand, scan);
  addOutputOptions(*scanCommand, true);
  scanCommand->footer(
      "Exit status: 0 nothing found, 1 something found, 2 usage or I/O error;\n"
      "with --mask 0 once the text is written, masked or not.");

  talvenor::cli::PlacesOptions places;
  std::string placesFormat(talvenor::cli::OutputFormatNames[0].name);
  CLI::App* placesCommand = app.add_subcommand(
      "places", "List the region letters, their places then and now, and kinds");
  placesCommand->add_option("FILTER", places.filter,
                            "Only this letter, or places whose names hold this")
      ->option_text("LETTER|NAME");
  AddFormatOption(*placesCommand, placesFormat, "-f,--format");
  addOutputOptions(*placesCommand, false);

  // Each command's own exit statuses in its --help.
  generateCommand->footer("Exit status: 0 numbers written, 2 usage or I/O error.");
  placesCommand->footer(
      "Exit status: 0 places listed, 1 none matches FILTER, 2 usage or I/O error.");

  if (const std::optional<std::string> unknown = UnknownSubcommand(argc, argv)) {
    std::fprintf(stderr, "talvenor-cli: %s\nRun with --help for more information.\n",
                 unknown->c_str());
    return talvenor::cli::ExitError;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    // --help and --version: their text must reach its reader.
    std::cout.flush();
    if (!std::cout) {
      std::fprintf(stderr, "talvenor-cli: standard output: %s\n", std::strerror(errno));
      return talvenor::cli::ExitError;
    }
    return status == 0 ? 0 : talvenor::cli::ExitError;
  }

  verify.summaryJson = verifyFormat == "json";
  verify.format = verify.summaryJson ? OutputFormat::Jsonl : FormatNamed(verifyFormat);
  verify.formatGiven = verifyCommand->count("--format") > 0;
  verify.encoding = *talvenor::cli::ParseInputEncoding(verifyEncoding);
  generate.format = FormatNamed(generateFormat);
  // Plain numbers, one a line as seq writes them, need no header: the
  // output can go straight back into verify. A table asked for keeps it.
  generate.header = !generateNoHeader && (generateFormatOption->count() > 0 ||
                                          generate.invalidRate.has_value());
  scan.format = FormatNamed(scanFormat);
  if (verifyTab) verifyDelimiter = "tab";

  std::unique_ptr<OutputFile> file;
  try {
    if (!outputPath.empty()) file = std::make_unique<OutputFile>(outputPath);
  } catch (const talvenor::cli::CommandError& error) {
    std::fprintf(stderr, "talvenor-cli: %s\n", error.what());
    return talvenor::cli::ExitError;
  }
  talvenor::cli::OutputBuffer out(file ? file->Fd() : STDOUT_FILENO,
                                  file ? talvenor::cli::ShellQuoted(outputPath)
                                       : std::string("standard output"));
  // On a terminal each line shows as it is done; --line-buffered asks the
  // same of a pipe.
  out.SetLineBuffered(lineBuffered || (!file && ::isatty(STDOUT_FILENO) == 1));
  scan.lineBuffered = out.LineBuffered();
  talvenor::cli::CatchStopSignals();
  int status = talvenor::cli::ExitError;
  try {
    if (*verifyCommand) {
      if (verifyDelimiter) verify.delimiter = talvenor::cli::ParseDelimiter(*verifyDelimiter);
      verify.delimiterGiven = verifyDelimiter.has_value();
      const talvenor::NumberType type = talvenor::ParseNumberType(verifyType);
      status = type == talvenor::NumberType::PersonalID ? talvenor::cli::RunVerify(verify, out)
                                                         : talvenor::cli::RunVerifyNumbers(verify, type, out);
    } else if (*generateCommand) {
      if (talvenor::ParseNumberType(generateType) == talvenor::NumberType::BusinessNumber) {
        for (const char* option : {"--kind", "--place", "--gender", "--category", "--unique", "--invalid"}) {
          if (generateCommand->count(option) > 0) {
            throw talvenor::cli::CommandError(std::string(option) +
                                              " applies to --type id only; leave it out with --type ubn");
          }
        }
        status = talvenor::cli::RunGenerateBusinessNumbers(generate, generateLegacy, out);
      } else if (generateLegacy) {
        throw talvenor::cli::CommandError("--legacy applies to --type ubn only; add --type ubn or leave it out");
      } else {
        status = talvenor::cli::RunGenerate(generate, out);
      }
    } else if (*placesCommand) {
      places.format = FormatNamed(placesFormat);
      status = talvenor::cli::RunPlaces(places, out);
    } else {
      std::string reportsGiven;
      for (const CLI::Option* report : scanReports) {
        if (report->count() == 0) continue;
        if (!reportsGiven.empty()) reportsGiven += " and ";
        reportsGiven += report->get_name();
      }
      if (reportsGiven.find(" and ") != std::string::npos) {
        throw talvenor::cli::CommandError(reportsGiven + " choose different reports; give one of them");
      }
      scan.formatGiven = scanFormatOption->count() > 0;
      if (maskKeepOption->count() > 0) scan.maskKeep = maskKeep;
      scan.encoding = *talvenor::cli::ParseInputEncoding(scanEncoding);
      scan.type = talvenor::ParseNumberType(scanType);
      status = talvenor::cli::RunScan(scan, out);
    }
    out.Flush();
    if (file && status != talvenor::cli::ExitError) file->Keep();
  } catch (const talvenor::cli::Interrupted&) {
    // The rows done, whole; nothing of the one being read.
    try {
      out.FlushWholeLines();
    } catch (const talvenor::cli::CommandError&) {
    }
    out.Discard();
    return 128 + talvenor::cli::StopSignal();
  } catch (const talvenor::cli::CommandError& error) {
    out.Discard();
    std::fprintf(stderr, "talvenor-cli: %s\n", error.what());
    return talvenor::cli::ExitError;
  }
  return status;
}
