/*
 * Runs command-line tools on PDF bytes held in memory and turns what they print into values that
 * tests can compare. A call writes the bytes to a temporary folder, starts the tool as a child
 * process, collects its standard output through a pipe and parses that; the folder is removed when
 * the call ends. Page sizes, fonts, text, word boxes and grey pixels share the path through
 * runOnPdf. Barcodes need two tools in turn, one to draw the page and one to read the picture, so
 * that path keeps the folder for itself until both have run.
 */
#include "pdf_tools.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tamvio::print::testing {
namespace {

namespace fs = std::filesystem;

// A private folder with the PDF in it, removed afterwards.
class TempPdf {
public:
  explicit TempPdf(const std::string& bytes) {
    // mkdtemp writes the name it chose over the X's, so the pattern has to be a string that can be
    // changed.
    std::string pattern = (fs::temp_directory_path() / "tamvio-print-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    // The unnamed stream is closed at the end of this statement, so the file is complete before a
    // tool opens it.
    std::ofstream(path(), std::ios::binary) << bytes;
  }
  ~TempPdf() {
    std::error_code ignored;
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    fs::remove_all(folder_, ignored);
  }
  std::string path() const { return (folder_ / "document.pdf").string(); }
  const fs::path& folder() const { return folder_; }

private:
  fs::path folder_;
};

ToolRun run(const std::vector<std::string>& command) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<char*> argv;
    // The pointers borrow the strings of command, which live on until execvp replaces the process.
    // There is no shell in between, so spaces and quotes in arguments need no escaping.
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached when execvp fails. _exit skips the exit handlers and stream buffers copied from the
    // parent; 127 is what shells give for a command not found.
    _exit(127);
  }
  // While the parent holds a write end open, the read below would not see the end of the output.
  close(pipeEnds[1]);
  ToolRun result;
  char buffer[65536];
  // Reads to the end before waiting: a child that fills the pipe would block, and waitpid with it.
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit code and gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string attribute(std::string_view tag, std::string_view name) {
  std::string key = std::string(name) + "=\"";
  std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  at += key.size();
  return std::string(tag.substr(at, tag.find('"', at) - at));
}

std::string unescape(std::string text) {
  // The ampersand comes last: "&amp;lt;" stands for "&lt;", and undoing it first would end in "<".
  for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
    for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, std::strlen(from), to);
  }
  return text;
}

}  // namespace

bool haveTool(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((fs::path(folder) / name).c_str(), X_OK) == 0) return true;
  return false;
}

ToolRun runOnPdf(const std::string& pdf, const std::vector<std::string>& arguments) {
  TempPdf file(pdf);
  std::vector<std::string> command;
  // An argument is replaced when it is "{}" as a whole, not when it merely contains it.
  for (const std::string& a : arguments) command.push_back(a == "{}" ? file.path() : a);
  return run(command);
}

std::vector<PageSize> pageSizes(const std::string& pdf) {
  // Asking for a range makes pdfinfo list the pages one by one; a last page beyond the end is cut
  // to the real one.
  ToolRun info = runOnPdf(pdf, {"pdfinfo", "-f", "1", "-l", "100000", "{}"});
  std::vector<PageSize> sizes;
  std::istringstream lines(info.out);
  for (std::string line; std::getline(lines, line);) {
    // "Page    1 size: 595.28 x 841.89 pts (A4)"
    if (line.rfind("Page ", 0) != 0 || line.find(" size: ") == std::string::npos) continue;
    std::istringstream fields(line.substr(line.find(" size: ") + 7));
    PageSize size;
    std::string x;
    fields >> size.width >> x >> size.height;
    sizes.push_back(size);
  }
  return sizes;
}

std::vector<FontRow> fonts(const std::string& pdf) {
  ToolRun listed = runOnPdf(pdf, {"pdffonts", "{}"});
  std::vector<FontRow> rows;
  std::istringstream lines(listed.out);
  std::string line;
  std::getline(lines, line);  // heading
  std::getline(lines, line);  // dashes
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> parts;
    for (std::string f; fields >> f;) parts.push_back(f);
    // name type... encoding emb sub uni object-id generation
    if (parts.size() < 6) continue;
    std::size_t n = parts.size();
    // Counted from the end, because a type such as "CID TrueType" is two words: such a row has
    // nine parts, and its emb column is parts[9 - 5].
    rows.push_back({parts[0], parts[n - 5] == "yes", parts[n - 4] == "yes", parts[n - 3] == "yes"});
  }
  return rows;
}

std::string pageText(const std::string& pdf, int page) {
  std::vector<std::string> args{"pdftotext", "-enc", "UTF-8"};
  // Page 0 leaves the range out and gives the whole document.
  if (page > 0) args.insert(args.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
  args.insert(args.end(), {"{}", "-"});
  return runOnPdf(pdf, args).out;
}

std::string withoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\t' && c != '\f' && c != '\r') out += c;
  return out;
}

std::vector<Word> words(const std::string& pdf) {
  std::string html = runOnPdf(pdf, {"pdftotext", "-enc", "UTF-8", "-bbox", "{}", "-"}).out;
  std::vector<Word> found;
  int page = 0;
  for (std::size_t at = 0; (at = html.find('<', at)) != std::string::npos;) {
    std::size_t end = html.find('>', at);
    std::string_view tag(html.data() + at, end - at);
    if (tag.rfind("<page", 0) == 0) ++page;
    if (tag.rfind("<word", 0) == 0) {
      std::size_t close = html.find("</word>", end);
      Word w{page, unescape(html.substr(end + 1, close - end - 1)), std::stod(attribute(tag, "xMin")),
             std::stod(attribute(tag, "yMin")), std::stod(attribute(tag, "xMax")), std::stod(attribute(tag, "yMax"))};
      found.push_back(std::move(w));
    }
    at = end;
  }
  return found;
}

Grey render(const std::string& pdf, int page) {
  std::string p = std::to_string(page);
  // At 72 dots per inch a pixel is one point, so tests can use layout coordinates as columns and
  // rows. Without an output name the picture goes to standard output.
  ToolRun ppm = runOnPdf(pdf, {"pdftoppm", "-gray", "-r", "72", "-f", p, "-l", p, "{}"});
  // A binary PGM: "P5\n<width> <height>\n255\n" then the pixels.
  std::istringstream in(ppm.out);
  std::string magic;
  Grey g;
  int maxValue = 0;
  in >> magic >> g.width >> g.height >> maxValue;
  // Takes the one line end after 255; left in, it would shift the pixels by one.
  in.get();
  g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  return g;
}

namespace {

std::vector<std::string> readBarcodes(const std::string& pdf, int page, int dpi, bool named) {
  TempPdf file(pdf);
  const std::string p = std::to_string(page);
  const std::string picture = (file.folder() / "page").string();
  // -singlefile keeps the page number out of the file name, so the picture has just the name that
  // zbarimg gets below.
  run({"pdftoppm", "-r", std::to_string(dpi), "-png", "-singlefile", "-f", p, "-l", p, file.path(), picture});
  std::vector<std::string> command{"zbarimg", "-q"};
  // Without --raw a line starts with the symbology, as in "EAN-13:2000000000015".
  if (!named) command.push_back("--raw");
  command.push_back(picture + ".png");
  std::istringstream lines(run(command).out);
  std::vector<std::string> found;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) found.push_back(line);
  return found;
}

}  // namespace

std::vector<std::string> barcodes(const std::string& pdf, int page, int dpi) {
  return readBarcodes(pdf, page, dpi, false);
}

std::vector<std::string> namedBarcodes(const std::string& pdf, int page, int dpi) {
  return readBarcodes(pdf, page, dpi, true);
}

}  // namespace tamvio::print::testing
