// The printer: a document of pages rendered into one page bitmap and sent to its output.
#include "platform/print/printer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>

#include "platform/gdi/device_context.h"
#include "platform/gdi/png.h"
#include "platform/gdi/surface_dc.h"
#include "platform/print/postscript_image.h"
#include "platform/runtime/replacing_file.h"
#include "platform/win32.h"

extern char** environ;

namespace platform {

namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;

struct PrinterJob {
  PrinterSettings settings;
  Surface page;
  bool documentOpen = false;
  bool pageOpen = false;
  int pagesSent = 0;
  int jobNumber = 0;
  std::string printerFile;  // the line printer's temporary, handed to lpr at the end
  int printerFd = -1;
  std::unique_ptr<ReplacingFile> file;  // the PostScript file's new content until the end
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer;  // over its own duplicate of the fd
  std::ostream postscript{nullptr};

  ~PrinterJob() {
    if (printerFd >= 0) ::close(printerFd);
  }
  double widthPoints() const { return settings.widthMillimetres * kPointsPerMillimetre; }
  double heightPoints() const { return settings.heightMillimetres * kPointsPerMillimetre; }
};

// Jobs by their DC; the DC itself keeps its job alive, so a deleted DC ends the job.
std::map<int, std::weak_ptr<PrinterJob>>& jobs() {
  static auto* table = new std::map<int, std::weak_ptr<PrinterJob>>();
  return *table;
}

std::shared_ptr<PrinterJob> jobOf(HDC dc) {
  auto found = jobs().find(handleValue(dc));
  if (found == jobs().end()) return nullptr;
  std::shared_ptr<PrinterJob> job = found->second.lock();
  if (!job) jobs().erase(found);
  return job;
}

int pixelsFor(double millimetres, int pixelsPerInch) {
  return static_cast<int>(millimetres / 25.4 * pixelsPerInch + 0.5);
}

// Hands a finished PostScript file to lpr, which removes it once printed; no shell is involved.
bool sendToLinePrinter(const std::string& path) {
  const char* argv[] = {"lpr", "-r", path.c_str(), nullptr};
  pid_t child;
  if (posix_spawnp(&child, "lpr", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A PostScript file is written as a new file that takes the chosen name whole when the document
// ends, so a link planted under that name is never written through; the line printer's goes to a
// private temporary.
bool openPostScript(PrinterJob& job) {
  int fd = -1;
  if (job.settings.output == PrintOutput::LinePrinter) {
    char name[] = "/tmp/qor-print-XXXXXX";
    job.printerFd = mkstemp(name);
    if (job.printerFd < 0) return false;
    job.printerFile = name;
    fd = job.printerFd;
  } else {
    job.file = std::make_unique<ReplacingFile>(job.settings.path);
    fd = job.file->fd();
  }
  const int own = fd >= 0 ? ::dup(fd) : -1;
  if (own < 0) return false;
  job.buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(own, std::ios::out | std::ios::binary);
  job.postscript.rdbuf(job.buffer.get());
  job.postscript.clear();
  writePostScriptHeader(job.postscript, job.widthPoints(), job.heightPoints());
  return static_cast<bool>(job.postscript);
}

// Closes what openPostScript opened; the line printer's temporary stays for lpr unless dropped.
bool closePostScript(PrinterJob& job, bool drop) {
  bool ok = static_cast<bool>(job.postscript.flush());
  if (job.buffer) ok = job.buffer->close() != nullptr && ok;
  job.postscript.rdbuf(nullptr);
  job.buffer.reset();
  if (job.printerFd >= 0) {
    ok = ::close(job.printerFd) == 0 && ok;
    job.printerFd = -1;
    if (drop) std::remove(job.printerFile.c_str());
  }
  if (job.file) {
    ok = !drop && ok && job.file->commit();
    job.file.reset();
  }
  return ok;
}

bool sendPage(PrinterJob& job) {
  ++job.pagesSent;
  if (job.settings.output == PrintOutput::PngFiles)
    return writeSurfacePng(job.page, pngPagePath(job.settings.path, job.pagesSent).c_str());
  writePostScriptPage(job.postscript, job.page, job.pagesSent, job.widthPoints(), job.heightPoints());
  return static_cast<bool>(job.postscript);
}

bool finishDocument(PrinterJob& job) {
  if (job.settings.output == PrintOutput::PngFiles) return true;
  writePostScriptTrailer(job.postscript, job.pagesSent);
  if (!closePostScript(job, false)) return false;
  return job.settings.output != PrintOutput::LinePrinter || sendToLinePrinter(job.printerFile);
}

}  // namespace

std::string pngPagePath(const std::string& path, int page) {
  if (page == 1) return path;
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string suffix = "-" + std::to_string(page);
  return hasExtension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

HDC createPrinterDC(const PrinterSettings& settings) {
  auto job = std::make_shared<PrinterJob>();
  job->settings = settings;
  job->page.resize(pixelsFor(settings.widthMillimetres, settings.pixelsPerInch),
                   pixelsFor(settings.heightMillimetres, settings.pixelsPerInch));
  const RECT whole{0, 0, job->page.width, job->page.height};
  HDC dc = createSurfaceDC(&job->page, POINT{0, 0}, whole, nullptr);
  DeviceContext* context = findDC(dc);
  context->printer = true;
  context->pixelsPerInch = settings.pixelsPerInch;
  context->attachment = job;
  jobs()[handleValue(dc)] = job;
  return dc;
}

}  // namespace platform

using platform::jobOf;

int StartDocA(HDC hdc, const DOCINFOA*) {
  static int lastJob = 0;
  auto job = jobOf(hdc);
  if (!job || job->documentOpen) return SP_ERROR;
  if (job->settings.output != platform::PrintOutput::PngFiles && !platform::openPostScript(*job)) return SP_ERROR;
  job->documentOpen = true;
  job->pagesSent = 0;
  job->jobNumber = ++lastJob;
  return job->jobNumber;
}

int StartPage(HDC hdc) {
  auto job = jobOf(hdc);
  if (!job || !job->documentOpen || job->pageOpen) return SP_ERROR;
  std::fill(job->page.pixels.begin(), job->page.pixels.end(), 0x00FFFFFFu);
  job->pageOpen = true;
  return 1;
}

int EndPage(HDC hdc) {
  auto job = jobOf(hdc);
  if (!job || !job->pageOpen) return SP_ERROR;
  job->pageOpen = false;
  return platform::sendPage(*job) ? 1 : SP_ERROR;
}

int EndDoc(HDC hdc) {
  auto job = jobOf(hdc);
  if (!job || !job->documentOpen) return SP_ERROR;
  if (job->pageOpen) EndPage(hdc);
  job->documentOpen = false;
  return platform::finishDocument(*job) ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  auto job = jobOf(hdc);
  if (!job || !job->documentOpen) return SP_ERROR;
  job->documentOpen = false;
  job->pageOpen = false;
  if (job->buffer) platform::closePostScript(*job, true);
  return 1;
}
