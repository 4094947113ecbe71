/*
 * Turns expression text into a linked chain of steps and keeps a parser's word tables and compiled
 * expressions. ExprCompiler runs in fixed order: tokenize the lowered text into words, reshape the
 * token list (unary signs, not runs, integer power, string calls), build a precedence tree, check
 * arities, optionally fold parts that cannot vary, then link the tree in post-order into one step
 * array. Named words live in words_, literals and derived words in constants_, both owned by the
 * parser. TExpressionParser stores compiled expressions and repoints their steps when a word is
 * replaced.
 */
#include "functions/expr_parser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <typeinfo>

#include "core/param_text.h"
#include "functions/expr_builtins.h"

namespace zk {

namespace {

const char kCannotReplace[] = "Cannot replace variable/function NFuntionArg doesn't match";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
  // Lowercase letters only, because the text is lowered before it is read.
  return IsDigit(c) || (c >= 'a' && c <= 'f');
}
bool IsNameChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsKind(const TExprWord* w, TExprResultType t) {
  return w->GetResultType() == t;
}

int PrecedenceOf(const TExprWord* w) {
  auto* f = dynamic_cast<const TExprFunction*>(w);
  // Only functions and operators have a precedence; any other word counts as 0.
  return f ? f->Precedence() : 0;
}

[[noreturn]] void ThrowParserError(const std::string& what) {
  throw EParserException(kExprErrorPrefix + what);
}

// A node of the tree a text is built into; linking turns the nodes that are not value words
// into the steps of a chain.
struct TreeNode {
  TExprWord* word = nullptr;
  TExprRoutine routine = nullptr;
  TreeNode* args[kExprMaxArgs] = {};
  float* value = nullptr;  // a value word's number
  // -1 until Varies caches 0 or 1.
  int varies = -1;         // unknown until asked
  int height = 1;          // levels of nodes from here down to the deepest leaf
};

// The deepest nesting of sub-expressions and the longest chain of operators the compiler
// accepts: it works recursively over both.
constexpr int kMaxNesting = 1000;

}  // namespace

// Compiles one text for a parser. Tree nodes live in the compiler, so a failure anywhere
// frees them with it; words made on the way are owned by the parser as soon as they exist.
class ExprCompiler {
 public:
  // Holds a reference to the text, so the compiler must not outlive it.
  ExprCompiler(TCustomExpressionParser& parser, const std::string& text)
      : p_(parser), text_(text) {}

  // Each stage relies on the previous one: PrepareTokens reshapes the words Tokenize made, and
  // linking follows the arities CheckArguments confirmed. Any stage may throw; tree nodes go with
  // the compiler, while words already made stay with the parser.
  TExprChain Compile() {
    TExprCollection tokens;
    Tokenize(AsciiLower(text_), tokens);
    PrepareTokens(tokens);
    p_.SetCurrentChain(nullptr);
    TreeNode* root = BuildTree(tokens.Range());
    CheckArguments(root);
    // Folding happens before linking, so each folded part links as one constant.
    if (p_.fold_constants_) Fold(root);
    return Link(root);
  }

 private:
  // --- Reading -----------------------------------------------------------------------------

  // Digits (hexadecimal ones in hex mode), then the decimal separator and digits, then an
  // exponent; answers the position after what it took.
  size_t ReadNumber(const std::string& s, size_t i, bool hex) const {
    // In hex mode 'e' counts as a digit, so the digit loops take it and it never starts an
    // exponent.
    auto digit = hex ? IsHexDigit : IsDigit;
    while (i < s.size() && digit(s[i])) ++i;
    if (i < s.size() && s[i] == p_.decimal_separator_) {
      ++i;
      while (i < s.size() && digit(s[i])) ++i;
    }
    // Example: in '1.5e-3+x' reading stops at '+' and returns its index.
    if (i < s.size() && s[i] == 'e') {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      while (i < s.size() && digit(s[i])) ++i;
    }
    return i;
  }

  // "$ff" → "255".
  static std::string HexToDecimal(const std::string& w) {
    uint64_t v = 0;
    const char* b = w.data() + 1;
    const char* e = w.data() + w.size();
    // Everything after the prefix is parsed as base 16; an empty digit string, stray characters
    // such as a decimal separator, or a value beyond 64 bits throws.
    auto res = std::from_chars(b, e, v, 16);
    if (b == e || res.ec != std::errc() || res.ptr != e)
      throw Exception("'" + w + "' is not a valid integer value");
    return std::to_string(v);
  }

  void Tokenize(const std::string& lowered, TExprCollection& tokens) {
    // Blanks at either end are trimmed, so every token begins on a non-blank character.
    const std::string s = TrimBlanks(lowered);
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
      while (i + 1 < n && s[i] == ' ') ++i;
      const size_t start = i;
      const char c = s[i];
      bool constant = false;
      // A hex prefix followed by no hex digit is read as a name that starts with the prefix.
      if (c == p_.hex_prefix_) {
        size_t j = ReadNumber(s, i + 1, true);
        if (j > i + 1) {
          constant = true;
          i = j;
        } else {
          ++i;
          while (i < n && IsNameChar(s[i])) ++i;
        }
      } else if (c == p_.decimal_separator_ || IsDigit(c)) {
        i = ReadNumber(s, i, false);
        constant = true;
      } else if ((c >= 'a' && c <= 'z') || c == '_') {
        ++i;
        while (i < n && IsNameChar(s[i])) ++i;
      } else if (c == '\'') {
        // A quoted text runs to the next quote, or to the end when none follows; the token keeps
        // its quotes.
        size_t close = s.find('\'', i + 1);
        i = close == std::string::npos ? n : close + 1;
        constant = true;
      } else {
        const char next = i + 1 < n ? s[i + 1] : '\0';
        bool two = false;
        switch (c) {
          case '<':
          case '>':
          case '=':
            // Two-character operators: any of <, > or = followed by <, = or >, then !=, :=, && and
            // ||.
            two = next == '<' || next == '=' || next == '>';
            break;
          case '!':
          case ':':
            two = next == '=';
            break;
          case '&':
          case '|':
            two = next == c;
            break;
          case '+':
          case '-':
            // ++ and -- are joined only when the word table defines them; otherwise they stay two
            // signs, which PrepareTokens may merge into one unary sign.
            two = next == c && p_.words_.Find(std::string(2, c)) != nullptr;
            break;
          default:
            break;
        }
        i += two ? 2 : 1;
      }

      // The token's text, e.g. 'sin' or '3.5'.
      std::string w = TrimBlanks(s.substr(start, i - start));
      if (constant) {
        // Hex constants are rewritten as decimal text before the number constant is built: the
        // prefix followed by 'ff' becomes '255'.
        if (w[0] == p_.hex_prefix_) {
          w[0] = '$';
          w = HexToDecimal(w);
        }
        TExprWord* word;
        if (w[0] == '\'')
          word = new TStringConstant(w);
        else
          word = new TFloatTypeConstant(w, w, p_.decimal_separator_);
        // Literals go to constants_, not words_, so each occurrence gets its own word and no
        // lookup by name finds it.
        p_.constants_.Add(word);
        tokens.Add(word);
      } else if (!w.empty()) {
        TExprWord* word = p_.words_.Find(w);
        // An unknown name becomes a generated variable kept in words_, so later occurrences, in
        // this text or another, find the same word.
        if (!word) {
          auto generated = std::make_unique<TGeneratedVariable>(w);
          word = generated.get();
          p_.words_.InsertSorted(generated.release());
        }
        tokens.Add(word);
      }
    }
  }

  // --- Preparing ---------------------------------------------------------------------------

  static bool IsSign(const TExprWord* w) { return w->Name() == "+" || w->Name() == "-"; }

  void PrepareTokens(TExprCollection& t) {
    t.CheckBrackets();
    for (int i = 0; i < t.Count(); ++i) {
      TExprWord* w = t.Item(i);
      TExprWord* prev = i > 0 ? t.Item(i - 1) : nullptr;

      // A run of signs where an operand must begin becomes one unary sign.
      if (IsSign(w) && (!prev || IsKind(prev, TExprResultType::ArgSeparator) ||
                        IsKind(prev, TExprResultType::LeftBracket) ||
                        (prev->IsOperator() && prev->GetArgCount() == 2))) {
        // Counts the minus signs in the run: '3 * - - 4' has two and gives '+@'; '( - + - - x' has
        // three and gives '-@'.
        int end = i, minus = 0;
        while (end < t.Count() && IsSign(t.Item(end))) {
          if (t.Item(end)->Name() == "-") ++minus;
          ++end;
        }
        TExprWord* unary = p_.words_.Find(minus % 2 ? "-@" : "+@");
        // The rest of the run is removed; when the unary word is missing, the first sign stays as
        // the binary word.
        t.DeleteRange(i + 1, end - i - 1);
        if (unary) {
          t.Delete(i);
          t.Insert(i, unary);
        }
      }

      // A run of "not" cancels in pairs.
      if (t.Item(i)->Name() == "not" &&
          (!prev || IsKind(prev, TExprResultType::LeftBracket) || prev->IsOperator())) {
        int end = i;
        while (end < t.Count() && t.Item(end)->Name() == "not") ++end;
        // An odd run keeps one 'not', an even run keeps none: 'not not x' becomes 'x'.
        int keep = (end - i) % 2;
        t.DeleteRange(i + keep, end - i - keep);
      }

      w = t.Item(i);
      TExprWord* next = i + 1 < t.Count() ? t.Item(i + 1) : nullptr;
      // Two value words side by side, such as 'x y', have no operator between them.
      if (w->IsValueWord() && next && next->IsValueWord())
        ThrowParserError(w->Name() + " two space limited variables/constants");
      // A generated variable is a name the table did not know, so followed by '(' it names no
      // defined function.
      if (dynamic_cast<TGeneratedVariable*>(w) && next &&
          IsKind(next, TExprResultType::LeftBracket))
        ThrowParserError(w->Name() + " is an unknown function");
      if (IsKind(w, TExprResultType::LeftBracket) &&
          (!next || IsKind(next, TExprResultType::RightBracket)))
        ThrowParserError("Empty brackets ()");
      if (IsKind(w, TExprResultType::RightBracket) && next &&
          IsKind(next, TExprResultType::LeftBracket))
        ThrowParserError("Missing operand between )(");
      if (IsKind(w, TExprResultType::RightBracket) && next && next->IsValueWord())
        ThrowParserError("Missing operand between ) and constant/variable");
      if (IsKind(w, TExprResultType::LeftBracket) && prev && prev->IsValueWord())
        ThrowParserError("Missing operand between constant/variable and (");

      // "^" before a plain whole-number constant becomes the integer power.
      if (w->Name() == "^" && next && typeid(*next) == typeid(TFloatTypeConstant) &&
          next->Name().find(p_.decimal_separator_) == std::string::npos) {
        // Only an exact TFloatTypeConstant qualifies, and its text must hold no decimal separator:
        // 'x^2' becomes x ^@ 2, while 'x^2.5' and 'x^y' keep '^'.
        if (TExprWord* int_power = p_.words_.Find("^@")) {
          t.Delete(i);
          t.Insert(i, int_power);
        }
      }
    }

    // Texts: bind them to the string function before them, or make a comparison of two.
    for (int i = t.Count() - 2; i >= 0; --i) {
      // Walks backward, so replacing tokens here never shifts a position still to be visited.
      if (!IsKind(t.Item(i), TExprResultType::String)) continue;
      // Two texts belong together when one token lies between them: the separator of f('a', 'b')
      // or the operator of 'a' = 'b'.
      const bool two = i + 2 < t.Count() && IsKind(t.Item(i + 2), TExprResultType::String);
      // A string call reads f ( 'a' ) or f ( 'a' , 'b' ), so the declared function stands two
      // tokens before the first text.
      auto* declared = i > 1 ? dynamic_cast<TSimpleStringFunction*>(t.Item(i - 2)) : nullptr;
      if (declared) {
        TExprWord* left = t.Item(i);
        TExprWord* right = two ? t.Item(i + 2) : nullptr;
        TSimpleStringFunction* bound;
        if (declared->CanVary())
          bound = new TVaryingStringFunction(declared->Name(), declared->GetDescription(),
                                             declared->StringRoutine(), left, right);
        else
          bound = new TSimpleStringFunction(declared->Name(), declared->GetDescription(),
                                            declared->StringRoutine(), left, right);
        p_.constants_.Add(bound);
        const int first = i - 2;
        // Removes the 4 or 6 tokens of the call, brackets included, and puts the bound word in
        // their place.
        t.DeleteRange(first, two ? 6 : 4);
        t.Insert(first, bound);
        --i;
      } else if (two) {
        // The comparison word is named after the operator between the texts.
        auto* oper = new TLogicalStringOper(t.Item(i + 1)->Name(), t.Item(i), t.Item(i + 2));
        p_.constants_.Add(oper);
        t.DeleteRange(i, 3);
        t.Insert(i, oper);
      }
    }
  }

  // --- Building the tree -------------------------------------------------------------------

  TreeNode* NewNode() { return &nodes_.emplace_back(); }

  static void SetArg(TreeNode* node, int index, TreeNode* arg) {
    // Arguments past kExprMaxArgs have no slot.
    if (index >= kExprMaxArgs) throw EParserException("Too many arguments");
    node->args[index] = arg;
  }

  // Sub-expressions are ranges of the one token list; each level of nesting is one level of
  // recursion here and below, so the nesting is bounded.
  TreeNode* BuildTree(TExprWordRange t, int depth = 0) {
    if (depth > kMaxNesting) ThrowParserError("Expression is nested too deeply");
    TreeNode* node = nullptr;
    int start = 0;
    for (;;) {
      // Each pass handles one operator of the range; the node from the previous pass becomes the
      // new node's first argument, so 'a - b - c' builds (a - b) - c.
      TreeNode* s = NewNode();
      int arg_index = 0;
      if (node) {
        arg_index = 1;
        s->args[0] = node;
      }
      node = s;

      t.Item(0);  // an empty operand has no first word
      // Brackets enclosing the whole range are peeled: '((x+1))' is read as 'x+1'.
      if (int pairs = t.OuterBracketPairs()) {
        t = t.Sub(pairs, t.count - 1 - pairs);
        t.Item(0);
      }
      // A single word is a leaf; a value word keeps the address of its number.
      if (t.count == 1) {
        s->word = t.Item(0);
        s->routine = s->word->Routine();
        if (s->word->IsValueWord()) s->value = s->word->GetValuePtr();
        return s;
      }

      // On the first pass the search starts at 0, on later passes at the operator that ended the
      // previous right operand.
      const int k = t.NextOperatorIndex(start);
      if (k == t.count) ThrowParserError("Syntax error in expression " + text_);
      TExprWord* w = t.Item(k);
      s->word = w;
      s->routine = w->Routine();

      int right;
      if (w->IsOperator()) {
        // A left operand exists only on the first pass and only when words precede the operator; a
        // prefix operator such as '-@' at the start has none.
        if (k > start) {
          SetArg(s, arg_index, BuildTree(t.Sub(0, k - 1), depth + 1));
          ++arg_index;
        }
        right = k + 1;
      } else {
        // A named function: what stands before it is dropped; its bracketed arguments are cut
        // at separators of depth 1.
        arg_index = 0;
        // j walks to the bracket matching the one after the function name; only separators at
        // depth 1 close an argument, so in max(a, min(b, c)) the cut falls after a alone.
        int j = k + 1;
        int brackets = IsKind(t.Item(j), TExprResultType::LeftBracket) ? 1 : 0;
        int open = j;
        while (j < t.count - 1 && brackets != 0) {
          ++j;
          TExprWord* u = t.Item(j);
          if (IsKind(u, TExprResultType::LeftBracket)) {
            ++brackets;
          } else if (IsKind(u, TExprResultType::RightBracket)) {
            --brackets;
          } else if (IsKind(u, TExprResultType::ArgSeparator) && brackets == 1) {
            SetArg(s, arg_index, BuildTree(t.Sub(open + 1, j - 1), depth + 1));
            ++arg_index;
            open = j;
          }
        }
        // The last argument runs from the last separator, or the opening bracket, to the closing
        // bracket.
        SetArg(s, arg_index, BuildTree(t.Sub(open + 1, j - 1), depth + 1));
        right = j + 1;
      }

      // The right operand reaches to the next operator that binds no more tightly.
      int e = right - 1;
      // Worked example '1 + 2 * 3 - 4': for '+' (40) the scan passes '*' (30) and stops at '-'
      // (40), so the right operand is '2 * 3'; the next pass makes '-' with the '+' node on its
      // left and '4' on its right.
      do {
        e = t.NextOperatorIndex(e + 1);
      } while (e < t.count && PrecedenceOf(t.Item(e)) < PrecedenceOf(w));
      // There is no right operand when the operator ends the range, as for the postfix '!' and
      // '%'.
      if (e != right) SetArg(s, arg_index, BuildTree(t.Sub(right, e - 1), depth + 1));

      // Operators of equal precedence chain to the left: the tree grows one level per
      // operator, and that height is bounded too.
      for (TreeNode* a : s->args)
        if (a && a->height + 1 > s->height) s->height = a->height + 1;
      if (s->height > kMaxNesting) ThrowParserError("Expression is nested too deeply");
      start = e;
      if (e >= t.count) return node;
    }
  }

  // Every step needs all the arguments its word takes. A step that has no routine (a bracket
  // or separator standing alone) or a text standing where a number is needed cannot run.
  void CheckArguments(TreeNode* node) {
    if (!node->routine || (node->word->IsValueWord() && !node->value))
      ThrowParserError("Syntax error in expression " + text_);
    const int n = node->word->GetArgCount();
    // Missing arguments are found before recursing, so the recursion never follows a null
    // argument.
    for (int i = 0; i < n; ++i)
      if (!node->args[i])
        ThrowParserError("Syntax error: function or operand has too few arguments");
    for (int i = 0; i < n; ++i) CheckArguments(node->args[i]);
  }

  // --- Folding and linking -----------------------------------------------------------------

  bool Varies(TreeNode* node) {
    if (node->varies < 0) {
      // A node varies if its word can vary or any of its arguments does; the answer is cached in
      // the node.
      bool v = node->word->CanVary();
      const int n = node->word->GetArgCount();
      for (int i = 0; i < n && !v; ++i) v = Varies(node->args[i]);
      node->varies = v;
    }
    return node->varies != 0;
  }

  // Runs a sub-tree once and answers its value.
  float RunOnce(TreeNode* node) {
    // Links the sub-tree into a temporary chain that is freed on return, keeping only the number.
    // Routine failures, such as for '1/0', are raised here, at compile time.
    TExprChain chain = Link(node);
    return EvaluateCompiled(chain.First(), chain.End());
  }

  // A part that cannot vary is computed now and replaced by a constant holding the result.
  void Fold(TreeNode*& node) {
    if (!Varies(node)) {
      // A value word that cannot vary stays as it is; it already yields its number directly.
      if (node->word->IsValueWord()) return;
      const bool boolean = IsKind(node->word, TExprResultType::Boolean);
      const float value = RunOnce(node);
      TFloatTypeConstant* c =
          boolean ? new TBooleanConstant("", value) : new TFloatTypeConstant("", value);
      p_.constants_.Add(c);
      TreeNode* folded = NewNode();
      folded->word = c;
      folded->routine = c->Routine();
      folded->value = c->GetValuePtr();
      folded->varies = 0;
      // node is a reference to the parent's argument slot, or to the root, so this swaps the
      // sub-tree for the constant: in '2 * pi + x' the part '2 * pi' becomes one constant.
      node = folded;
      return;
    }
    const int n = node->word->GetArgCount();
    for (int i = 0; i < n; ++i) Fold(node->args[i]);
  }

  static int CountSteps(const TreeNode* node) {
    // Value words make no step, so this is the exact length of the array LinkNode fills.
    int count = node->word->IsValueWord() ? 0 : 1;
    const int n = node->word->GetArgCount();
    for (int i = 0; i < n; ++i) count += CountSteps(node->args[i]);
    return count;
  }

  // Appends the node's operations in post-order; answers the reference to its number.
  static float* LinkNode(TreeNode* node, TExprChain& chain) {
    float* refs[kExprMaxArgs] = {};
    const int n = node->word->GetArgCount();
    // Arguments are linked first, so every operand is a value word's number or the Value of an
    // earlier step. Example 'a * (b + c)': step 0 is '+' on b and c, step 1 is '*' on a and step
    // 0's Value.
    for (int i = 0; i < n; ++i) refs[i] = LinkNode(node->args[i], chain);
    if (node->word->IsValueWord()) return node->value;
    TExprStep& step = chain.steps[chain.count];
    // Steps are also chained through Next in array order.
    if (chain.count > 0) chain.steps[chain.count - 1].Next = &step;
    ++chain.count;
    step.Word = node->word;
    step.Routine = node->routine;
    for (int i = 0; i < kExprMaxArgs; ++i) step.Args[i] = refs[i];
    return &step.Value;
  }

  TExprChain Link(TreeNode* root) {
    TExprChain chain;
    // A text that is one value word, such as 'x' or a fully folded expression, still gets one step
    // carrying its word, with its number in Args[0].
    if (root->word->IsValueWord()) {
      chain.steps = std::make_unique<TExprStep[]>(1);
      chain.count = 1;
      TExprStep& step = chain.steps[0];
      step.Word = root->word;
      step.Routine = root->routine;
      step.Args[0] = root->value;
    } else {
      chain.steps = std::make_unique<TExprStep[]>(static_cast<size_t>(CountSteps(root)));
      LinkNode(root, chain);
    }
    return chain;
  }

  TCustomExpressionParser& p_;
  const std::string& text_;
  // A deque keeps node addresses stable while nodes are added, so the pointers between nodes stay
  // valid.
  std::deque<TreeNode> nodes_;
};

// --- TCustomExpressionParser ---------------------------------------------------------------

TCustomExpressionParser::TCustomExpressionParser() = default;

TCustomExpressionParser::~TCustomExpressionParser() = default;

TExprChain TCustomExpressionParser::CompileExpression(const std::string& text) {
  // A fresh compiler for each text; the returned chain belongs to the caller.
  return ExprCompiler(*this, text).Compile();
}

void TCustomExpressionParser::DefineVariable(const std::string& name, float* address) {
  AddWord(std::make_unique<TFloatTypeVariable>(name, address));
}

void TCustomExpressionParser::DefineStringFunction(const std::string& name,
                                                   const std::string& description,
                                                   TStringRoutine routine) {
  AddWord(std::make_unique<TSimpleStringFunction>(name, description, routine, nullptr, nullptr));
}

void TCustomExpressionParser::DefineFunction(const std::string& name,
                                             const std::string& description, TExprRoutine routine,
                                             int arg_count) {
  AddWord(std::make_unique<TExprFunction>(name, description, routine, arg_count));
}

void TCustomExpressionParser::AddWord(std::unique_ptr<TExprWord> word) {
  int index;
  // An existing word of the same name is checked by ReplaceExprWord before it is disposed, so a
  // mismatch throws with the old word intact and the new one freed by its unique_ptr.
  if (words_.FindKey(word->Name(), index)) {
    TExprWord* old = words_.Item(index);
    ReplaceExprWord(old, word.get());
    words_.DeleteAndDispose(index);
  }
  words_.InsertSorted(word.release());
}

void TCustomExpressionParser::ReplaceWord(const std::string& old_name,
                                          std::unique_ptr<TExprWord> new_word) {
  int index;
  if (words_.FindKey(old_name, index)) {
    TExprWord* old = words_.Item(index);
    if (new_word) {
      // Compiled chains are checked and repointed before the old word is disposed.
      ReplaceExprWord(old, new_word.get());
      words_.DeleteAndDispose(index);
    } else {
      // Compiled expressions may still use it: it stays alive with the parser's constants.
      words_.Delete(index);
      constants_.Add(old);
    }
  }
  // If the table refuses the new word, its unique_ptr frees it.
  if (new_word && words_.InsertSorted(new_word.get())) new_word.release();
}

void TCustomExpressionParser::ReplaceExprWord(TExprWord* old_word, TExprWord* new_word) {
  // This base check compares argument counts only.
  if (old_word->GetArgCount() != new_word->GetArgCount()) ThrowReplaceMismatch();
}

void TCustomExpressionParser::ThrowReplaceMismatch() {
  throw Exception(std::string(kExprErrorPrefix) + kCannotReplace);
}

bool TCustomExpressionParser::CannotTakeWord(const TExprChain& chain, TExprWord* old_word,
                                             TExprWord* new_word) {
  // True when some step cannot switch: a step running the old word, if the new word differs in
  // having a number or has no routine; or an argument reading the old word's number, if the new
  // word has none to offer.
  const float* old_value = old_word->GetValuePtr();
  const bool value_kind_differs = (old_value != nullptr) != (new_word->GetValuePtr() != nullptr);
  for (int i = 0; i < chain.count; ++i) {
    const TExprStep& s = chain.steps[i];
    if (s.Word == old_word && (value_kind_differs || !new_word->Routine())) return true;
    if (old_value && value_kind_differs)
      for (const float* a : s.Args)
        if (a == old_value) return true;
  }
  return false;
}

void TCustomExpressionParser::ReplaceInChain(TExprChain& chain, TExprWord* old_word,
                                             TExprWord* new_word) {
  // Steps running the old word take the new word and its routine; arguments that read the old
  // number are repointed to the new one.
  float* old_value = old_word->GetValuePtr();
  float* new_value = new_word->GetValuePtr();
  for (int i = 0; i < chain.count; ++i) {
    TExprStep& s = chain.steps[i];
    if (s.Word == old_word) {
      s.Word = new_word;
      s.Routine = new_word->Routine();
    }
    if (old_value)
      for (float*& a : s.Args)
        if (a == old_value) a = new_value;
  }
}

void TCustomExpressionParser::SetDecimalSeparator(char c) {
  decimal_separator_ = c;
  // The two separators must differ: choosing the argument separator as decimal separator moves the
  // argument separator to ';', or to ',' when the choice was ';'.
  if (decimal_separator_ == arg_separator_) SetArgSeparator(c == ',' ? ';' : ',');
}

void TCustomExpressionParser::SetArgSeparator(char c) {
  // The current separator word is found under its old name and replaced by a comma word for c
  // before arg_separator_ changes.
  ReplaceWord(std::string(1, arg_separator_), std::make_unique<TComma>(c));
  arg_separator_ = c;
  // The mutual calls end after one round, since the other separator is set to a character that
  // differs from c.
  if (decimal_separator_ == c) SetDecimalSeparator(decimal_separator_ == ',' ? '.' : ',');
}

float TCustomExpressionParser::EvaluateText(const std::string& text) {
  // An empty text gives NaN without compiling; otherwise the text is added, becomes current and is
  // evaluated, so each call lengthens the list.
  if (text.empty()) return std::numeric_limits<float>::quiet_NaN();
  AddExpression(text);
  return EvaluateCurrent();
}

std::string TCustomExpressionParser::GetWordDescription(const std::string& text) const {
  // The name is the text before any '(': 'sin(x)' looks up 'sin'.
  TExprWord* w = words_.Find(text.substr(0, text.find('(')));
  return w ? w->GetDescription() : std::string();
}

void TCustomExpressionParser::ListWords(std::vector<std::string>& target) const {
  for (TExprWord* w : words_) {
    // Words with an empty description are left out.
    if (w->GetDescription().empty()) continue;
    std::string entry = w->Name();
    if (w->GetArgCount() > 0) {
      entry += '(';
      // One separator per argument after the first: 'if' with three arguments and ',' lists as
      // 'if(,,)'.
      entry.append(static_cast<size_t>(w->GetArgCount() - 1), arg_separator_);
      entry += ')';
    }
    target.push_back(std::move(entry));
  }
}

void TCustomExpressionParser::GetGeneratedVariables(std::vector<TExprWord*>& target) const {
  target.clear();
  for (TExprWord* w : words_)
    if (dynamic_cast<TGeneratedVariable*>(w)) target.push_back(w);
}

// --- TExpressionParser ---------------------------------------------------------------------

TExpressionParser::TExpressionParser() {
  DefineFunctions();
}

// Skips the standard vocabulary.
TExpressionParser::TExpressionParser(NoVocabulary) {}

TExpressionParser::~TExpressionParser() = default;

void TExpressionParser::DefineFunctions() {
  DefineStandardVocabulary(*this);
}

std::string TExpressionParser::GetExpressionText() const {
  if (current_index_ < 0) return {};
  return expressions_[static_cast<size_t>(current_index_)].text;
}

int TExpressionParser::AddExpression(const std::string& text) {
  if (text.empty()) return -1;
  TExprChain chain = CompileExpression(text);
  expressions_.push_back(Expression{std::move(chain), text});
  // The new expression becomes the current one.
  SetCurrentChain(&expressions_.back().chain);
  current_index_ = ExpressionCount() - 1;
  return current_index_;
}

bool TExpressionParser::AddExpressionList(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    // Lines end at CR, LF or CRLF; blank lines and lines starting with '//' are skipped.
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) end = text.size();
    std::string line = TrimBlanks(text.substr(i, end - i));
    i = end;
    if (i < text.size()) i += text.compare(i, 2, "\r\n") == 0 ? 2 : 1;
    if (line.empty() || line.compare(0, 2, "//") == 0) continue;
    if (AddExpression(line) < 0) {
      ClearExpressions();
      return false;
    }
  }
  return true;
}

void TExpressionParser::ClearExpressions() {
  expressions_.clear();
  current_index_ = -1;
  SetCurrentChain(nullptr);
}

void TExpressionParser::ReplaceExprWord(TExprWord* old_word, TExprWord* new_word) {
  TCustomExpressionParser::ReplaceExprWord(old_word, new_word);
  // All chains are checked before any is changed, so a refused replacement leaves every expression
  // as it was.
  for (auto& e : expressions_)
    if (CannotTakeWord(e.chain, old_word, new_word)) ThrowReplaceMismatch();
  for (auto& e : expressions_) ReplaceInChain(e.chain, old_word, new_word);
}

float TExpressionParser::EvaluateAll() {
  float value = 0.0f;
  // Expressions run in list order, so an assignment in one is seen by the next; the result is the
  // last value, or 0.0 when there are none.
  for (int i = 0; i < ExpressionCount(); ++i) value = Evaluate(i);
  return value;
}

bool TExpressionParser::EvaluateAsBoolean(int index) {
  float v = Evaluate(index);
  // The type comes from the word of the last step, the root of the chain.
  if (!IsKind(ChainAt(index).Last()->Word, TExprResultType::Boolean))
    ThrowParserError("Expression is not boolean");
  // Anything outside (-0.1, 0.1) is true: 0.05 is false, -1 is true.
  return !(v > -0.1f && v < 0.1f);
}

std::string TExpressionParser::EvaluateAsString(int index) {
  float v = Evaluate(index);
  if (IsKind(ChainAt(index).Last()->Word, TExprResultType::Boolean)) {
    if (v > -0.1f && v < 0.1f) return "False";
    if (v > 0.9f && v < 1.1f) return "True";
  }
  char buf[64];
  // Otherwise up to 10 significant digits: a stored 1/3 prints as 0.3333333433.
  auto res =
      std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 10);
  return std::string(buf, res.ptr);
}

std::string TExpressionParser::EvaluateAsHex(int index) {
  int64_t n = ExprRoundToInt64(Evaluate(index));
  char buf[32];
  // The rounded value prints as 64-bit two's complement: -1 gives FFFFFFFFFFFFFFFF after the
  // prefix, 255 gives FF.
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(n), 16);
  std::string text(1, HexPrefix());
  text += AsciiUpper(std::string(buf, res.ptr));
  return text;
}

std::string TExpressionParser::GetExpression(int index) const {
  if (index < 0 || index >= ExpressionCount()) ThrowListIndexError(index);
  return expressions_[static_cast<size_t>(index)].text;
}

int TExpressionParser::OperationCount(int index) const {
  if (index < 0) return 0;
  const TExprChain& chain = ChainAt(index);
  int count = 0;
  for (int i = 0; i < chain.count; ++i)
    if (!chain.steps[i].Word->IsValueWord()) ++count;
  return count;
}

}  // namespace zk
