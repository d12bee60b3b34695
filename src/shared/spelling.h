#pragma once
// Spellings a German reader takes for the same: the letters folded to plain capitals, and the
// Kölner Phonetik of a name. They serve the search mode "Ähnlich".
#include <string>
#include <string_view>

namespace quend {

// How wide an umlaut folds: to its two letters (ä -> AE, ß -> SS), or to one (ä -> A, ß -> S),
// so that a "?" of a pattern still stands for one written letter.
enum class FoldWidth { kSpelledOut, kOneLetter };

// Case-blind over Windows-1252: every letter to its capital without accent (é -> E, ç -> C,
// š -> S), ä ö ü to AE OE UE, ß to SS, æ œ to AE OE, þ to TH, at the width asked for. Every
// other character stays. Returns whether a letter folded to two (the widths then differ).
bool FoldSpelling(std::string_view text, FoldWidth width, std::string& folded);
std::string FoldSpelling(std::string_view text);

// The Kölner Phonetik (Postel 1969) of a word, done step by step as published: each letter gets
// its digit by its neighbours (H gets none), runs of one digit become one, and every 0 goes but
// a leading one. So an H between two equal digits joins them: Mischsprache is 68174. Letters are
// folded first; characters that are no letter are passed over. A word without a coded letter
// has the empty code.
std::string PhoneticCode(std::string_view word);
// The same for a word already folded (FoldSpelling, spelled out), appended to code.
void AppendPhoneticCode(std::string_view folded, std::string& code);

}  // namespace quend
