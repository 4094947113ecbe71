// zimbrok-tool eval: compiles one expression with the standard vocabulary and prints its value.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <exception>
#include <string>
#include <vector>

#include "functions/expr_parser.h"
#include "tools/tool.h"

namespace zk::tool {

namespace {

// The shortest text that reads back as the same single; "nan", "inf" and "-inf" otherwise.
std::string FormatSingle(float v) {
  if (std::isnan(v)) return "nan";
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

bool ParseSingle(const std::string& text, float& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  if (b != e && *b == '+') ++b;
  auto res = std::from_chars(b, e, out);
  return b != e && res.ec == std::errc() && res.ptr == e;
}

}  // namespace

// eval EXPR [NAME=VALUE ...]: binds each NAME to its VALUE, compiles EXPR, evaluates it once
// and prints the value. A compile or evaluation error is printed on standard error (exit 1).
int CmdEval(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError(*FindCommand("eval"));
  std::deque<float> cells;  // bound variables must not move
  std::vector<std::string> names;
  for (size_t i = 1; i < args.size(); ++i) {
    size_t eq = args[i].find('=');
    float value = 0;
    if (eq == std::string::npos || eq == 0 || !ParseSingle(args[i].substr(eq + 1), value)) {
      std::fprintf(stderr, "zimbrok-tool: expected NAME=VALUE with a number, got '%s'\n",
                   args[i].c_str());
      return UsageError(*FindCommand("eval"));
    }
    names.push_back(args[i].substr(0, eq));
    cells.push_back(value);
  }
  try {
    TExpressionParser parser;
    for (size_t i = 0; i < names.size(); ++i) parser.DefineVariable(names[i], &cells[i]);
    float value = parser.Evaluate(parser.AddExpression(args[0]));
    std::printf("%s\n", FormatSingle(value).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace zk::tool
