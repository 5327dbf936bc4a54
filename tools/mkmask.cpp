// mkmask: builds a packed screen-mask file from its readable source.
//
// The source holds one picture of the 80 x 25 text screen twice over: the
// characters, as code page 437 glyphs written in UTF-8, and the attributes,
// one key character per cell.  Legends at the top of the file map the keys
// to attribute bytes, one legend per kind of screen, so the colour and the
// monochrome masks share their pictures and differ only in their legends.
//
//   # comment (also blank lines)
//   legend colour            legend NAME, then lines "KEY HEX [note]"
//   s 5E status fields
//   end
//   characters               25 rows, each "|" + 80 glyphs + "|"
//   |...|
//   end
//   attributes               25 rows, each "|" + 80 keys + "|"
//   |...|
//   end
//
// The output is a 10-byte header followed by the run-length packed image:
// first the 2000 characters in row-major order, then the 2000 attributes.
// A control byte c below 0x80 repeats the next byte c times; from 0x80 up
// it is followed by 256 - c bytes copied as they are.
//
// Usage:
//   mkmask SOURCE LEGEND OUTPUT   write OUTPUT, then read it back and check
//   mkmask --dump MASKFILE        decode a mask and print its picture
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int Columns = 80;
constexpr int Rows = 25;
constexpr size_t Cells = Columns * Rows;
constexpr size_t ImageSize = 2 * Cells;
constexpr size_t HeaderSize = 10;
constexpr size_t BodyLimit = 8000;
constexpr char Header[HeaderSize + 1] = "CSNRMASK\x01\x00";

// Unicode code point of each code page 437 byte.  Byte 0 has no glyph of
// its own and cannot be written in a source.
constexpr std::array<char32_t, 256> Cp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

struct SourceError {
  int line;
  std::string message;
};

// Splits UTF-8 text into code points; nullopt when it is not valid UTF-8.
std::optional<std::vector<char32_t>> decodeUtf8(const std::string& text) {
  std::vector<char32_t> points;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t point = 0;
    if (lead < 0x80) {
      point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      point = lead & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + extra >= text.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      point = (point << 6) | (next & 0x3F);
    }
    points.push_back(point);
    i += 1 + extra;
  }
  return points;
}

std::string encodeUtf8(char32_t point) {
  std::string out;
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
  return out;
}

std::optional<uint8_t> cp437Byte(char32_t point) {
  for (int b = 1; b < 256; ++b) {
    if (Cp437[b] == point) return static_cast<uint8_t>(b);
  }
  return std::nullopt;
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The picture rows of one section: the text between the two "|" of each row.
std::vector<std::pair<int, std::vector<char32_t>>> pictureRows(
    const std::vector<std::string>& lines, size_t& at) {
  std::vector<std::pair<int, std::vector<char32_t>>> rows;
  for (; at < lines.size(); ++at) {
    std::string line = lines[at];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const int number = static_cast<int>(at) + 1;
    if (trimmed(line) == "end") return rows;
    if (line.empty() || line[0] == '#') continue;
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') {
      throw SourceError{number, "a picture row must be written as |...|"};
    }
    auto points = decodeUtf8(line.substr(1, line.size() - 2));
    if (!points) throw SourceError{number, "the row is not valid UTF-8"};
    if (points->size() != Columns) {
      throw SourceError{number, "the row has " +
                                    std::to_string(points->size()) +
                                    " cells instead of 80"};
    }
    rows.emplace_back(number, std::move(*points));
  }
  throw SourceError{static_cast<int>(lines.size()), "missing \"end\""};
}

struct Source {
  std::map<std::string, std::map<char32_t, uint8_t>> legends;
  std::vector<std::pair<int, std::vector<char32_t>>> characters;
  std::vector<std::pair<int, std::vector<char32_t>>> attributes;
};

Source parseSource(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  Source source;
  for (size_t at = 0; at < lines.size(); ++at) {
    const std::string line = trimmed(lines[at]);
    const int number = static_cast<int>(at) + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("legend ", 0) == 0) {
      const std::string name = trimmed(line.substr(7));
      if (name.empty()) throw SourceError{number, "a legend needs a name"};
      if (source.legends.count(name)) {
        throw SourceError{number, "legend \"" + name + "\" given twice"};
      }
      auto& legend = source.legends[name];
      for (++at;; ++at) {
        if (at >= lines.size()) {
          throw SourceError{number, "legend without \"end\""};
        }
        const std::string entry = trimmed(lines[at]);
        const int entryNumber = static_cast<int>(at) + 1;
        if (entry == "end") break;
        if (entry.empty() || entry[0] == '#') continue;
        std::istringstream fields(entry);
        std::string key, value;
        fields >> key >> value;
        auto keyPoints = decodeUtf8(key);
        if (!keyPoints || keyPoints->size() != 1 || value.empty()) {
          throw SourceError{entryNumber,
                            "a legend line is a one-character key and a "
                            "hexadecimal attribute"};
        }
        size_t used = 0;
        unsigned long byte = 0;
        try {
          byte = std::stoul(value, &used, 16);
        } catch (...) {
          used = 0;
        }
        if (used != value.size() || byte > 0xFF) {
          throw SourceError{entryNumber, "\"" + value +
                                             "\" is not an attribute byte "
                                             "in hexadecimal"};
        }
        if (!legend.emplace((*keyPoints)[0], static_cast<uint8_t>(byte))
                 .second) {
          throw SourceError{entryNumber, "key \"" + key + "\" given twice"};
        }
      }
    } else if (line == "characters" || line == "attributes") {
      auto& rows = line == "characters" ? source.characters : source.attributes;
      if (!rows.empty()) {
        throw SourceError{number, "\"" + line + "\" given twice"};
      }
      ++at;
      rows = pictureRows(lines, at);
      if (rows.size() != Rows) {
        throw SourceError{number, "the picture has " +
                                      std::to_string(rows.size()) +
                                      " rows instead of 25"};
      }
    } else {
      throw SourceError{number, "unknown line \"" + line + "\""};
    }
  }
  if (source.characters.empty()) throw SourceError{0, "no characters picture"};
  if (source.attributes.empty()) throw SourceError{0, "no attributes picture"};
  return source;
}

// The 4000-byte two-plane image of the source under one legend.
std::vector<uint8_t> buildImage(const Source& source,
                                const std::string& legendName) {
  const auto legend = source.legends.find(legendName);
  if (legend == source.legends.end()) {
    throw SourceError{0, "no legend named \"" + legendName + "\""};
  }
  std::vector<uint8_t> image(ImageSize);
  for (int row = 0; row < Rows; ++row) {
    const auto& [charLine, glyphs] = source.characters[row];
    const auto& [attrLine, keys] = source.attributes[row];
    for (int column = 0; column < Columns; ++column) {
      const size_t cell = static_cast<size_t>(row) * Columns + column;
      const auto byte = cp437Byte(glyphs[column]);
      if (!byte) {
        throw SourceError{charLine, "column " + std::to_string(column) +
                                        " holds a character that code page "
                                        "437 does not have"};
      }
      image[cell] = *byte;
      const auto attribute = legend->second.find(keys[column]);
      if (attribute == legend->second.end()) {
        throw SourceError{attrLine, "column " + std::to_string(column) +
                                        ": key \"" + encodeUtf8(keys[column]) +
                                        "\" is not in legend \"" + legendName +
                                        "\""};
      }
      image[Cells + cell] = attribute->second;
    }
  }
  return image;
}

// Repeat runs for three or more equal bytes, literal runs for the rest.
std::vector<uint8_t> packRuns(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> packed;
  std::vector<uint8_t> literal;
  auto flushLiteral = [&] {
    if (literal.empty()) return;
    packed.push_back(static_cast<uint8_t>(256 - literal.size()));
    packed.insert(packed.end(), literal.begin(), literal.end());
    literal.clear();
  };
  size_t i = 0;
  while (i < image.size()) {
    size_t run = 1;
    while (i + run < image.size() && run < 0x7F && image[i + run] == image[i]) {
      ++run;
    }
    if (run >= 3) {
      flushLiteral();
      packed.push_back(static_cast<uint8_t>(run));
      packed.push_back(image[i]);
      i += run;
    } else {
      literal.push_back(image[i]);
      if (literal.size() == 128) flushLiteral();
      ++i;
    }
  }
  flushLiteral();
  return packed;
}

// Decodes runs until count bytes are produced; nullopt when the body ends
// first or a run passes the end of the image.
std::optional<std::vector<uint8_t>> unpackRuns(const std::vector<uint8_t>& body,
                                               size_t count) {
  std::vector<uint8_t> out;
  size_t at = 0;
  while (out.size() < count) {
    if (at >= body.size()) return std::nullopt;
    const uint8_t control = body[at++];
    if (control < 0x80) {
      if (at >= body.size()) return std::nullopt;
      out.insert(out.end(), control, body[at++]);
    } else {
      const size_t length = 256 - control;
      if (at + length > body.size()) return std::nullopt;
      out.insert(out.end(), body.begin() + at, body.begin() + at + length);
      at += length;
    }
    if (out.size() > count) return std::nullopt;
  }
  return out;
}

std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The decoded image of a mask file, or nullopt with a message on stderr.
std::optional<std::vector<uint8_t>> decodeMaskFile(const std::string& path) {
  const auto file = readFile(path);
  if (!file) {
    std::cerr << "mkmask: cannot read " << path << "\n";
    return std::nullopt;
  }
  if (file->size() < HeaderSize) {
    std::cerr << "mkmask: " << path << " is shorter than its header\n";
    return std::nullopt;
  }
  std::vector<uint8_t> body(file->begin() + HeaderSize, file->end());
  if (body.size() > BodyLimit) body.resize(BodyLimit);
  auto image = unpackRuns(body, ImageSize);
  if (!image) {
    std::cerr << "mkmask: " << path
              << ": the packed body does not give exactly 4000 bytes within "
                 "its first 8000 bytes\n";
  }
  return image;
}

int dump(const std::string& path) {
  const auto image = decodeMaskFile(path);
  if (!image) return 1;
  std::cout << "characters\n";
  for (int row = 0; row < Rows; ++row) {
    std::string line = "|";
    for (int column = 0; column < Columns; ++column) {
      const uint8_t byte = (*image)[row * Columns + column];
      line += encodeUtf8(byte == 0 ? U' ' : Cp437[byte]);
    }
    std::cout << line << "|\n";
  }
  std::cout << "end\nattributes (hexadecimal, row by row)\n";
  char hex[4];
  for (int row = 0; row < Rows; ++row) {
    std::string line;
    for (int column = 0; column < Columns; ++column) {
      std::snprintf(hex, sizeof hex, "%02X",
                    (*image)[Cells + row * Columns + column]);
      line += hex;
    }
    std::cout << line << "\n";
  }
  std::cout << "end\n";
  return 0;
}

int build(const std::string& sourcePath, const std::string& legendName,
          const std::string& outputPath) {
  const auto text = readFile(sourcePath);
  if (!text) {
    std::cerr << "mkmask: cannot read " << sourcePath << "\n";
    return 1;
  }
  std::vector<uint8_t> image;
  try {
    const Source source = parseSource(std::string(text->begin(), text->end()));
    image = buildImage(source, legendName);
  } catch (const SourceError& error) {
    std::cerr << sourcePath << ":";
    if (error.line > 0) std::cerr << error.line << ":";
    std::cerr << " " << error.message << "\n";
    return 1;
  }
  const std::vector<uint8_t> body = packRuns(image);
  if (body.size() > BodyLimit) {
    std::cerr << "mkmask: the packed body needs " << body.size()
              << " bytes, more than 8000\n";
    return 1;
  }
  {
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out.write(Header, HeaderSize);
    out.write(reinterpret_cast<const char*>(body.data()),
              static_cast<std::streamsize>(body.size()));
    if (!out.flush()) {
      std::cerr << "mkmask: cannot write " << outputPath << "\n";
      std::remove(outputPath.c_str());
      return 1;
    }
  }
  // Read the file back so that a mask that would not decode never
  // leaves the build.
  const auto decoded = decodeMaskFile(outputPath);
  if (!decoded || *decoded != image) {
    std::cerr << "mkmask: " << outputPath
              << " does not decode to its picture\n";
    std::remove(outputPath.c_str());
    return 1;
  }
  return 0;
}

void usage() {
  std::cerr << "usage: mkmask SOURCE LEGEND OUTPUT\n"
               "       mkmask --dump MASKFILE\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--dump") return dump(args[1]);
  if (args.size() == 3 && args[0].rfind("--", 0) != 0) {
    return build(args[0], args[1], args[2]);
  }
  usage();
  return 2;
}
