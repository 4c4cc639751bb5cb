#pragma once
// Turns one scenario file into script blocks and labels, with the engine's
// syntax: '@' marks, [tag name=value] tags, '*label' lines, "//", ";" and
// "/* */" comments, [lua]...[/lua] blocks, '&' preprocessor directives, line
// tags mapped through tag.ini, and automatic insertions.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ini.h"
#include "script/script_block.h"
#include "script/script_parser.h"

namespace corvane {

class CFileFactory;

class CCorvaneParser : public CScriptParser {
 public:
  // Reads tag.ini through the factory (absent is fine).
  explicit CCorvaneParser(const std::shared_ptr<CFileFactory>& files);
  // Uses the given raw tag.ini bytes instead (nullopt: no tag.ini).
  explicit CCorvaneParser(std::optional<std::string> tagIniText);

  // tag.ini is written in the game's character set, which only arrives
  // here, so it is parsed now.
  void SetInput(std::string_view text, int charset) override;

  std::vector<CScriptBlock>& Blocks() { return blocks; }
  std::map<std::string, int32_t>& Labels() { return labels; }
  // "(line): text" entries, logged by the loader.
  const std::vector<std::string>& Messages() const { return messages; }

 protected:
  void OnMark(char mark) override;
  void OnLineConstruct(const std::string& mark, std::string& name, std::vector<std::string>& items) override;
  void OnTag(char open, char close, std::string& name, CScriptBlock::Params& params) override;
  void OnLineStartInsertion() override;
  void OnText(const char* begin, const char* end, std::string& text) override;
  void OnTextLineEnd(std::string_view lastCharacter) override;
  void OnEmptyLine() override;

 private:
  void Configure();
  void MakeTag(std::string& name, CScriptBlock::Params& params);
  void Directive(const std::string& name, CScriptBlock::Params& params);
  void ParseInsertion(const std::string& text);
  void AddMessage(const std::string& text);
  // Blocks and messages made while an insertion is parsed carry the line of
  // the place where it was inserted.
  int32_t CurrentLine() const { return insertionGuard ? insertionLine : line; }

  std::vector<CScriptBlock> blocks;
  std::map<std::string, int32_t> labels;
  std::vector<std::string> messages;
  std::optional<std::string> tagIniText;
  std::optional<CIni> tagIni;
  std::string blankLineInsertion, lineHeadInsertion, lineEndInsertion;
  std::map<std::string, std::string> characterInsertions;
  bool insertionGuard = false;
  int32_t insertionLine = 0;
};

}  // namespace corvane
