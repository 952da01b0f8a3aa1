// Istream and Ostream: objects that own an input or output file and its stream, or wrap a stream
// that belongs to someone else (the standard streams by default).
#pragma once

#include <cstdio>
#include <iosfwd>

#include "zun/str.h"

extern Class class_Istream;
extern Class class_Ostream;

// What Istream and Ostream share: the file opened here (null when wrapping) and its position.
class FileStreamBase : public Object {
 public:
  FileStreamBase(const FileStreamBase&) = delete;
  FileStreamBase& operator=(const FileStreamBase&) = delete;

  // The file's position; needs a file opened by this object.
  long tell() const;
  // The file's length, leaving the position where it was.
  unsigned size() const override;
  long fileSize() const;
  bool ownsFile() const { return file_ != nullptr; }
  // A copy would close the file and delete the stream the original still uses.
  void refuseCopyIfIllegal() const override;

 protected:
  FileStreamBase() = default;
  template <typename Source>
  FileStreamBase(Source& source, FileStreamBase& where) : Object(source, where) {}
  virtual long streamPosition() const = 0;
  virtual void flushStream() const {}
  FILE* file_ = nullptr;
};

class Istream : public FileStreamBase {
  QOR_CLASS_MEMBERS(Istream)
 public:
  Istream();
  explicit Istream(const String& path);
  Istream(const String& path, const String& mode);
  explicit Istream(std::istream* stream);
  // A read Istream holds no stream and no file.
  Istream(std::istream& in, Istream& where);
  Istream(int* fd, Istream& where);
  Istream(const Istream&);
  ~Istream() override;
  Istream& operator=(const Istream&);

  void open(const String& path, const String& mode);
  void open(const String& path) { open(path, String("r")); }
  void attach(std::istream* stream);
  void close();
  std::istream& stream() const { return *stream_; }

  std::istream& operator>>(Object& ob);
  std::istream& operator>>(char& c);
  std::istream& operator>>(int& n);
  std::istream& operator>>(long& n);
  std::istream& operator>>(float& x);
  std::istream& operator>>(double& x);
  std::istream& get(char& c);
  std::istream& putBack(char c);

 private:
  long streamPosition() const override;
  std::istream* stream_ = nullptr;
};

class Ostream : public FileStreamBase {
  QOR_CLASS_MEMBERS(Ostream)
 public:
  Ostream();
  explicit Ostream(const String& path);
  Ostream(const String& path, const String& mode);
  explicit Ostream(std::ostream* stream);
  Ostream(std::istream& in, Ostream& where);
  Ostream(int* fd, Ostream& where);
  Ostream(const Ostream&);
  ~Ostream() override;
  Ostream& operator=(const Ostream&);

  void open(const String& path, const String& mode);
  void open(const String& path) { open(path, String("w")); }
  void attach(std::ostream* stream);
  void close();
  std::ostream& stream() const { return *stream_; }
  // Writes out what the stream holds and, for a file opened here, has the system put the file on
  // disk; false (errno set) when either step fails.
  bool sync();

  std::ostream& operator<<(const Object& ob);
  std::ostream& operator<<(const char* text);
  std::ostream& operator<<(char c);
  std::ostream& operator<<(int n);
  std::ostream& operator<<(long n);
  std::ostream& operator<<(double x);

 private:
  long streamPosition() const override;
  void flushStream() const override;
  std::ostream* stream_ = nullptr;
};
