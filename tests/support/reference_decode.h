// Base64 decoding written from the rules, one character at a time: slow, obviously right, and
// what the stream decoder is checked against by its tests and its fuzz target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "encoder/stream.h"

namespace reference {

using encoder::DecodeStatus;

inline constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr std::string_view kSpaces = "\t\n\f\r ";

// All that decoding a text comes to: the first call that was not Ok (its status, at, and the
// absolute index it read to), DecodeFinal's status and at (when it was called: after Ok and
// Stopped), and every byte written.
struct Outcome {
  DecodeStatus status = DecodeStatus::Ok;
  std::uint64_t at = 0;
  std::uint64_t stop = 0;
  DecodeStatus end = DecodeStatus::Ok;
  std::uint64_t end_at = 0;
  std::string bytes;
  bool operator==(const Outcome&) const = default;
};

inline int Value(char c) {
  const std::size_t v = kAlphabet.find(c);
  return v == std::string_view::npos ? -1 : static_cast<int>(v);
}

inline bool IsSpace(char c) {
  return kSpaces.find(c) != std::string_view::npos;
}

// The bytes of up to four characters of the alphabet, the missing ones taken as zero bits:
// count bytes of them.
inline std::string GroupBytes(std::string_view group, std::size_t count) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) v = v << 6 | (k < group.size() ? Value(group[k]) : 0);
  const char b[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  return std::string(b, count);
}

// Forgiving decoding as the data URI reader has always done it, one character at a time: white
// space dropped; "=" starts the padding, after which an alphabet character or a third "=" is
// refused at the first "="; any other byte stops. At the end, padding that does not complete
// the group is refused at the first "=", a lone character at itself.
inline Outcome ForgivingByTheRules(std::string_view t) {
  Outcome o;
  std::string carry;
  std::uint64_t carry_at = 0, pad_at = 0;
  std::size_t pads = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (IsSpace(c)) continue;
    if (Value(c) >= 0) {
      if (pads != 0) return {DecodeStatus::Bad, pad_at, i, {}, 0, o.bytes};
      if (carry.empty()) carry_at = i;
      carry += c;
      if (carry.size() == 4) {
        o.bytes += GroupBytes(carry, 3);
        carry.clear();
      }
    } else if (c == '=') {
      if (pads == 2) return {DecodeStatus::Bad, pad_at, i, {}, 0, o.bytes};
      if (pads++ == 0) pad_at = i;
    } else {
      o.status = DecodeStatus::Stopped;
      o.at = pads != 0 ? pad_at : i;
      o.stop = i;
      break;
    }
  }
  if (pads != 0 && pads != 4 - carry.size()) {
    o.end = DecodeStatus::Bad;
    o.end_at = pad_at;
  } else if (carry.size() == 1) {
    o.end = DecodeStatus::Lone;
    o.end_at = carry_at;
  } else if (!carry.empty()) {
    o.bytes += GroupBytes(carry, carry.size() - 1);
  }
  return o;
}

// The WHATWG's forgiving-base64 decode, step by step as the standard writes it; false for
// failure.
inline bool Whatwg(std::string data, std::string& bytes) {
  data.erase(std::remove_if(data.begin(), data.end(), IsSpace), data.end());
  if (data.size() % 4 == 0) {
    if (data.ends_with("==")) {
      data.resize(data.size() - 2);
    } else if (data.ends_with("=")) {
      data.resize(data.size() - 1);
    }
  }
  if (data.size() % 4 == 1) return false;
  if (!std::all_of(data.begin(), data.end(), [](char c) { return Value(c) >= 0; })) return false;
  bytes.clear();
  for (std::size_t g = 0; g < data.size(); g += 4) {
    const std::string_view group = std::string_view(data).substr(g, 4);
    bytes += GroupBytes(group, group.size() - 1);
  }
  return true;
}

// Strict decoding, one character at a time: the alphabet in whole groups, "=" only in the last
// two places of a group and only until it is whole, nothing after the padding, no white space.
// At the end an unfinished group is refused at its first character, stray bits under the
// padding at the character that holds them.
inline Outcome StrictByTheRules(std::string_view t) {
  Outcome o;
  std::string carry;
  std::size_t pads = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    const bool pad_fits = c == '=' && carry.size() >= 2 && carry.size() + pads < 4;
    if ((Value(c) < 0 && !pad_fits) || (Value(c) >= 0 && pads != 0)) {
      return {DecodeStatus::Bad, i, i, {}, 0, o.bytes};
    }
    if (c == '=') {
      ++pads;
    } else {
      carry += c;
      if (carry.size() == 4) {
        o.bytes += GroupBytes(carry, 3);
        carry.clear();
      }
    }
  }
  if (carry.empty()) return o;
  const std::size_t first = t.size() - carry.size() - pads;
  if (carry.size() + pads != 4) {
    o.end = DecodeStatus::Bad;
    o.end_at = first;
  } else if ((Value(carry.back()) & (carry.size() == 2 ? 15 : 3)) != 0) {
    o.end = DecodeStatus::Bad;
    o.end_at = first + carry.size() - 1;
  } else {
    o.bytes += GroupBytes(carry, carry.size() - 1);
  }
  return o;
}

}  // namespace reference
