// Damages one content file for the damaged-content runs:
//
//   damage_file <file> truncate <percent>        keeps the first <percent> % of it
//   damage_file <file> lines <percent>           the same, cut back to the end of
//                                                its last whole line
//   damage_file <file> flip <offset> <count>     inverts <count> bytes from <offset>
//                                                (a negative offset counts from the end)
//   damage_file <file> zero                      leaves it empty
//   damage_file <file> zeros <count>             makes it <count> zero bytes (sparse:
//                                                a gibibyte takes no room)
//   damage_file <file> garbage                   writes 64 bytes that are no file
//                                                the game knows (made if missing)
//   damage_file <file> put <offset> <hex bytes>  writes the bytes at <offset>
//   damage_file <file> folder                    puts an empty folder in its place
//   damage_file <file> fifo                      puts a named pipe in its place
//
// Exit status 0 when done, 1 with a line on stderr otherwise.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "damage_file: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3)
    return Fail("usage: damage_file <file> truncate <percent> | lines <percent> | flip <offset> <count> | zero | garbage | "
                "put <offset> <hex bytes> | zeros <count> | folder | fifo");
  const std::string path = argv[1], mode = argv[2];
  if (mode == "folder" && argc == 3) {
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error || !std::filesystem::create_directory(path, error)) return Fail(path + " cannot be made a folder");
    return 0;
  }
  if (mode == "fifo" && argc == 3) {
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error || ::mkfifo(path.c_str(), 0644) != 0) return Fail(path + " cannot be made a named pipe");
    return 0;
  }
  if (mode == "zeros" && argc == 4) {
    char* end = nullptr;
    const unsigned long long count = std::strtoull(argv[3], &end, 10);
    std::error_code error;
    if (*end || !std::ofstream(path, std::ios::binary | std::ios::trunc))
      return Fail(path + " cannot be made " + argv[3] + " zero bytes");
    std::filesystem::resize_file(path, count, error);
    return error ? Fail(path + " cannot be made " + argv[3] + " zero bytes") : 0;
  }
  std::vector<char> bytes;
  if (mode != "garbage") {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path + " cannot be read");
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if ((mode == "truncate" || mode == "lines") && argc == 4) {
    const long percent = std::strtol(argv[3], nullptr, 10);
    if (percent < 0 || percent >= 100) return Fail("the percentage is 0 to 99");
    bytes.resize(bytes.size() * size_t(percent) / 100);
    if (mode == "lines")
      while (!bytes.empty() && bytes.back() != '\n') bytes.pop_back();
  } else if (mode == "flip" && argc == 5) {
    long offset = std::strtol(argv[3], nullptr, 10);
    const long count = std::strtol(argv[4], nullptr, 10);
    if (offset < 0) offset += long(bytes.size());
    if (offset < 0 || count <= 0 || size_t(offset) + size_t(count) > bytes.size())
      return Fail(path + " holds no bytes " + argv[3] + " +" + argv[4]);
    for (long i = 0; i < count; ++i) bytes[size_t(offset + i)] = char(~bytes[size_t(offset + i)]);
  } else if (mode == "put" && argc == 5) {
    const long offset = std::strtol(argv[3], nullptr, 10);
    const std::string hex = argv[4];
    if (offset < 0 || hex.empty() || hex.size() % 2 != 0 || size_t(offset) + hex.size() / 2 > bytes.size())
      return Fail(path + " holds no bytes " + argv[3] + " +" + std::to_string(hex.size() / 2));
    for (size_t i = 0; i < hex.size(); i += 2)
      bytes[size_t(offset) + i / 2] = char(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
  } else if (mode == "zero" && argc == 3) {
    bytes.clear();
  } else if (mode == "garbage" && argc == 3) {
    bytes.assign(64, char(0xa5));
    for (size_t i = 0; i < bytes.size(); i += 5) bytes[i] = char(i);
  } else {
    return Fail("unknown damage " + mode);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return out ? 0 : Fail(path + " cannot be written");
}
