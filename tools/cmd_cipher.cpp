// zimbrok-tool encipher / decipher: the data files' cipher between standard input and output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/cipher.h"
#include "tools/tool.h"

namespace zk::tool {

namespace {

// Reads standard input to its end; false (with a message on standard error) when it fails.
bool ReadStdin(std::string& out) {
  char buf[65536];
  for (;;) {
    size_t n = std::fread(buf, 1, sizeof buf, stdin);
    out.append(buf, n);
    if (n < sizeof buf) break;
  }
  if (std::ferror(stdin)) {
    std::fprintf(stderr, "zimbrok-tool: cannot read standard input: %s\n", std::strerror(errno));
    return false;
  }
  return true;
}

bool WriteStdout(const std::string& data) {
  if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "zimbrok-tool: cannot write standard output: %s\n", std::strerror(errno));
    return false;
  }
  return true;
}

int RunCipher(const char* name, const std::vector<std::string>& args, bool encipher) {
  if (args.size() != 1) return UsageError(*FindCommand(name));
  std::string input;
  if (!ReadStdin(input)) return 1;
  const std::string& key = args[0];
  return WriteStdout(encipher ? EncipherToHex(input, key) : DecipherFromHex(input, key)) ? 0 : 1;
}

}  // namespace

// Writes the bytes of standard input enciphered under KEY, as upper-case hexadecimal text with
// no line breaks: the form of enciphered data files.
int CmdEncipher(const std::vector<std::string>& args) {
  return RunCipher("encipher", args, true);
}

// The reverse: reads enciphered hexadecimal text and writes the deciphered bytes.
int CmdDecipher(const std::vector<std::string>& args) {
  return RunCipher("decipher", args, false);
}

}  // namespace zk::tool
