// The text form of stored object graphs: writing records, reading them back, escaped strings.
#pragma once

#include <iosfwd>

#include "zun/str.h"

// Stores the object's graph and flushes; true when the stream is still good.
int storeObject(std::ostream& out, const Object& ob);
void storeText(std::ostream& out, const Object& ob);

// Reads one record. An empty expected class accepts any class; `into` (not nil) receives the
// record instead of a new object. At the end of the stream the result is nil. Errors throw.
Object* readText(std::istream& in, const char* expectedClass, Object* into = nil);
Object* readText(std::istream& in, const Class& cls);
Object* readText(std::istream& in, Object& into);

// The same with every library error caught: the object read, or nil with `error` set.
Object* tryReadText(String& error, std::istream& in, const char* expectedClass, Object* into = nil);
Object* tryReadText(String& error, std::istream& in, const Class& cls, Object* into = nil);
Object* tryReadText(String& error, const char* buffer, int length, const char* expectedClass, Object* into = nil);
Object* tryReadText(String& error, const char* text, const char* expectedClass, Object* into = nil);
Object* tryReadText(const char* text, const char* expectedClass, Object* into = nil);
// The message of the last failed tryReadText, "" after a successful one.
String lastReadError();
// Forgets the tables of a read that left by an error (the outermost read clears its own).
void clearReadTables();

// Skips white space and tells whether the record's closing "}" comes next.
int atObjectEnd(std::istream& in);
void writeEscapedString(std::ostream& out, const char* text);
// A guarded block holding the string read; capacity is the block's size and grows as needed.
char* readEscapedString(std::istream& in, unsigned& capacity, unsigned& length);

// A stored size or count: a decimal number from 0 to 2^31 - 1; anything else (a negative or an
// overflowing number from a damaged file) raises RDSYNERR.
unsigned readStoredSize(std::istream& in);

// Raises RDEOF at the end of the stream, RDFAIL when it failed otherwise.
void checkReadState(std::istream& in);
// Reads the next character, skipping white space; RDSYNERR unless it is `expected`.
void expectCharacter(std::istream& in, char expected, const char* expectedText);
