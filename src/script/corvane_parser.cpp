/*
 * Builds the engine's scenario syntax on the generic scanner. Configure fills the scanner's
 * tables, and the hooks append a CScriptBlock for each mark, tag, text run and line tag, while '*'
 * lines become labels pointing at the next block's index. '&' directives change the line-start
 * rules and the insertion strings while the parse runs. ParseInsertion runs ParseAll again over an
 * inserted string with the scanner state saved, and tag.ini text stays raw until SetInput brings
 * the charset needed to parse it.
 */
#include "script/corvane_parser.h"

#include <cstring>

#include "base/charset.h"
#include "base/file.h"
#include "base/parse_int.h"

namespace corvane {

CCorvaneParser::CCorvaneParser(const std::shared_ptr<CFileFactory>& files) {
  Configure();
  if (!files) return;
  std::unique_ptr<CFile> file = files->Create();
  // No file, or a nonzero result from Open, leaves tagIniText empty; the text is kept only when
  // ReadAll returns zero, so a failed read acts as no tag.ini.
  if (!file || file->Open("tag.ini")) return;
  std::string text;
  if (!file->ReadAll(text)) tagIniText = std::move(text);
  file->Close();
}

CCorvaneParser::CCorvaneParser(std::optional<std::string> tagIniText) : tagIniText(std::move(tagIniText)) {
  Configure();
}

void CCorvaneParser::Configure() {
  marks = {'@'};
  lineStartCharacters = {"*"};
  tagOpeners = {{'[', ']'}};
  lineComments = {"//", ";"};
  blockComments = {{"/*", "*/"}};
  lineTags = true;
  escape = '\\';
  RebuildTables();
}

void CCorvaneParser::SetInput(std::string_view text, int charset) {
  CScriptParser::SetInput(text, charset);
  // A tag.ini parsed for an earlier input is dropped first, so without tagIniText every line tag
  // with items is refused.
  tagIni.reset();
  if (tagIniText) {
    tagIni.emplace(charset);
    tagIni->Parse(*tagIniText);
  }
  // A rough guess of one block per 40 bytes saves most regrowth of the list.
  blocks.reserve(blocks.size() + text.size() / 40);
}

void CCorvaneParser::AddMessage(const std::string& text) {
  messages.push_back("(" + IntToString(CurrentLine()) + "): " + text);
}

void CCorvaneParser::OnMark(char mark) { blocks.emplace_back(std::string(1, mark), CScriptBlock::Params(), CurrentLine()); }

void CCorvaneParser::OnTag(char open, char close, std::string& name, CScriptBlock::Params& params) {
  MakeTag(name, params);
}

void CCorvaneParser::MakeTag(std::string& name, CScriptBlock::Params& params) {
  // An empty name makes no block, and a name starting with '&' runs a directive and makes no block
  // either.
  if (name.empty()) return;
  if (name[0] == '&') {
    Directive(name, params);
    return;
  }
  if (name == "lua") {
    // The Lua source runs verbatim up to "[/lua]"; the search steps over
    // whole characters so that a trail byte never starts the closer.
    static constexpr std::string_view kCloser = "[/lua]";
    // The cursor sits just past "[lua]"; the scan counts newlines itself because Advance does not,
    // so the block below carries the line of the closer.
    const char* p = cursor;
    const char* found = nullptr;
    while (p < end) {
      if (*p == '[' && static_cast<size_t>(end - p) >= kCloser.size() &&
          std::memcmp(p, kCloser.data(), kCloser.size()) == 0) {
        found = p;
        break;
      }
      if (*p == '\n') ++line;
      p += CharLength(p, end, charset);
    }
    if (found) {
      params["script"] = std::string(cursor, found);
      Advance(static_cast<size_t>(found + kCloser.size() - cursor));
    } else {
      // Without a closer the rest of the input is swallowed, and the block gets no script
      // parameter.
      Advance(static_cast<size_t>(end - cursor));
    }
  }
  blocks.emplace_back(std::move(name), std::move(params), CurrentLine());
}

namespace {

// The parser's messages in the game's character set, because the log
// converts whole lines from that set.
struct SMessageTexts {
  const char* badScpMode;
  const char* unknownDirectiveHead;
  const char* unknownDirectiveTail;
  const char* noTagIni;
  const char* noTagSetting;
};

constexpr SMessageTexts kUtf8Texts = {
    "&scpsupport modeパラメータが不正です。",
    "未知のプリプロセッサ ",
    " が見つかりました。無視されます。",
    "スクリプト内にラインタグを見つけましたが、タグ設定ファイルが見つからないため、無視されます。",
    "スクリプト内にラインタグを見つけましたが、タグ設定ファイルに該当のタグの設定が見つからないか、不足しているため、"
    "無視されます。",
};

// The same texts in CP932, converted once.
struct SShiftJisTexts {
  std::string badScpMode, unknownDirectiveHead, unknownDirectiveTail, noTagIni, noTagSetting;
  SMessageTexts view;
  SShiftJisTexts() {
    auto convert = [](const char* utf8) {
      std::string out;
      Utf8ToCp932(utf8, out);
      return out;
    };
    badScpMode = convert(kUtf8Texts.badScpMode);
    unknownDirectiveHead = convert(kUtf8Texts.unknownDirectiveHead);
    unknownDirectiveTail = convert(kUtf8Texts.unknownDirectiveTail);
    noTagIni = convert(kUtf8Texts.noTagIni);
    noTagSetting = convert(kUtf8Texts.noTagSetting);
    // view points into this object's own strings; it stays valid because the one instance is a
    // function-local static that is never copied.
    view = {badScpMode.c_str(), unknownDirectiveHead.c_str(), unknownDirectiveTail.c_str(), noTagIni.c_str(),
            noTagSetting.c_str()};
  }
};

const SMessageTexts& Texts(int charset) {
  // Any charset other than UTF-8 gets the CP932 texts, which are built on the first such call.
  if (charset == kCharsetUtf8) return kUtf8Texts;
  static const SShiftJisTexts shiftJis;
  return shiftJis.view;
}

}  // namespace

void CCorvaneParser::OnLineConstruct(const std::string& mark, std::string& name, std::vector<std::string>& items) {
  if (mark == "*") {
    // A label holds the index the next block will take, so after three blocks *start maps to 3; a
    // repeated label keeps the later index.
    labels[name] = static_cast<int32_t>(blocks.size());
    return;
  }
  CScriptBlock::Params params;
  if (!items.empty()) {
    // Without tag.ini, or with any position left unnamed in it, the whole line tag is dropped with
    // one message, while a line tag with no items still becomes a block.
    if (!tagIni) {
      AddMessage(Texts(charset).noTagIni);
      return;
    }
    // tag.ini names the parameter for each position: section = tag, key = position.
    for (size_t i = 0; i < items.size(); ++i) {
      // With a [face] section holding 0=id and 1=expr, the line face 1,smile gives id=1 and
      // expr=smile; if two positions name the same parameter, the later item is kept.
      std::string param = tagIni->GetString(name, IntToString(static_cast<int32_t>(i)), std::string());
      if (param.empty()) {
        AddMessage(Texts(charset).noTagSetting);
        return;
      }
      params[std::move(param)] = std::move(items[i]);
    }
  }
  MakeTag(name, params);
}

void CCorvaneParser::Directive(const std::string& name, CScriptBlock::Params& params) {
  auto get = [&params](const char* key) -> const std::string* {
    auto it = params.find(key);
    return it == params.end() ? nullptr : &it->second;
  };
  if (name == "&linetag") {
    const std::string* allow = get("allow");
    const std::string* prefix = get("prefix");
    // A prefix makes that character open line tags and turns off letter-started ones; otherwise
    // '*' becomes the only line-start character and allow alone decides letter-started line tags.
    bool allowed = allow && Atoi32(*allow) != 0;
    if (allowed && prefix && !prefix->empty()) {
      // The prefix is one character of the game's set, possibly multibyte.
      size_t n = CharLength(prefix->data(), prefix->data() + prefix->size(), charset);
      AddLineStartCharacter(prefix->substr(0, n));
      lineTags = false;
    } else {
      SetLineStartCharacters({"*"});
      lineTags = allowed;
    }
  } else if (name == "&autoinsert") {
    const std::string* target = get("target");
    const std::string* command = get("command");
    // An absent command stores an empty string, which ParseInsertion ignores, so that insertion is
    // switched off; an unknown target changes nothing.
    std::string text = command ? *command : std::string();
    if (!target) return;
    if (*target == "blankline")
      blankLineInsertion = std::move(text);
    else if (*target == "linehead")
      lineHeadInsertion = std::move(text);
    else if (*target == "lineend")
      lineEndInsertion = std::move(text);
  } else if (name == "&scpsupport") {
    if (params.empty()) {
      characterInsertions.clear();
      return;
    }
    const std::string* mode = get("mode");
    if (!mode) {
      AddMessage(Texts(charset).badScpMode);
    } else if (*mode == "init") {
      characterInsertions.clear();
    } else if (*mode == "add" || *mode == "addsp") {
      const std::string* command = get("command");
      const std::string* character = get("char");
      std::string insertion;
      // A command starting with '@' inserts only the mark, and any other command becomes a tag.
      // Each add appends, so [&scpsupport mode=add char=x command=l] given twice yields "[l][l]"
      // for x. Without char, the entry goes under the empty key, which OnTextLineEnd uses as its
      // fallback.
      if (command && !command->empty() && (*command)[0] == '@')
        insertion = "@";
      else
        insertion = "[" + (command ? *command : std::string()) + "]";
      characterInsertions[character ? *character : std::string()] += insertion;
    } else {
      AddMessage(Texts(charset).badScpMode);
    }
  } else {
    const SMessageTexts& t = Texts(charset);
    AddMessage(t.unknownDirectiveHead + name + t.unknownDirectiveTail);
  }
}

void CCorvaneParser::OnText(const char* begin, const char* end, std::string& text) {
  size_t spaces = 0;
  while (spaces < text.size() && text[spaces] == ' ') ++spaces;
  if (spaces > 0) {
    // "  \ x": indentation stops at an escaped space, which is kept as text.
    size_t s = 0;
    while (begin + s < end && begin[s] == ' ') ++s;
    if (begin + s + 1 < end && begin[s] == escape && begin[s + 1] == ' ') spaces = s;
    text.erase(0, spaces);
  }
  // A run that was only indentation (or a lone escape at the end) makes nothing.
  if (text.empty()) return;
  CScriptBlock::Params params;
  params.emplace("data", std::move(text));
  blocks.emplace_back("print", std::move(params), CurrentLine());
}

void CCorvaneParser::OnTextLineEnd(std::string_view lastCharacter) {
  // Inside an insertion no other insertion runs. The entry for the line's last character wins over
  // the empty-key one, and it is parsed before the line-end insertion, so both come after the
  // print block.
  if (insertionGuard) return;
  auto it = characterInsertions.find(std::string(lastCharacter));
  if (it == characterInsertions.end()) it = characterInsertions.find(std::string());
  if (it != characterInsertions.end()) ParseInsertion(it->second);
  ParseInsertion(lineEndInsertion);
}

void CCorvaneParser::OnLineStartInsertion() { ParseInsertion(lineHeadInsertion); }

void CCorvaneParser::OnEmptyLine() { ParseInsertion(blankLineInsertion); }

void CCorvaneParser::ParseInsertion(const std::string& text) {
  if (insertionGuard || text.empty()) return;
  // A directive inside the insertion may replace the very string named by
  // text, so the scanner walks a copy of it.
  const std::string copy = text;
  // Every field ParseAll moves is saved and then restored, so the outer scan resumes where the
  // hook was called; line-start characters and insertions changed by directives inside the
  // insertion stay changed.
  const char* savedStart = start;
  const char* savedCursor = cursor;
  const char* savedEnd = end;
  const int32_t savedLine = line;
  const int savedLineStart = lineStart;
  // While the guard is set, the line-start, line-end and empty-line hooks return at once, so
  // insertions never nest.
  insertionGuard = true;
  insertionLine = line;
  start = cursor = copy.data();
  end = start + copy.size();
  ParseAll();
  start = savedStart;
  cursor = savedCursor;
  end = savedEnd;
  line = savedLine;
  lineStart = savedLineStart;
  insertionGuard = false;
}

}  // namespace corvane
