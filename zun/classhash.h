// Strong hashes within a class: for the classes whose objects equal only objects of their own class.
#pragma once

#include <cstdint>

class Object;

// The strong hash of a value of ob: the class keeps the same value of classes that are never
// equal (the number 7, the point (7, 0), the date (7, 0), an exception of code 7) apart.
uint64_t strongHashInClass(const Object& ob, uint64_t value);
