#pragma once
// The one field matcher behind every search form: wildcards for "Suchen", a rough similarity for
// "Vergleich".
#include <string_view>

namespace quend {

enum class MatchMode { kSuchen, kVergleich };

// What an empty pattern asks for: nothing (an empty field of the card and mail search forms,
// so any value matches), or an empty text, as any other pattern would (the calendar's one
// search text).
enum class EmptyPattern { kMatchesAny, kIsPattern };

// Does the record's field text satisfy the form's pattern?
bool MatchField(EmptyPattern empty, MatchMode mode, std::string_view pattern,
                std::string_view text);

// The pattern covers the whole text. "*": any run, the empty one included; "?": one character
// that is not a blank ("?" right after "*" counts as another "*"); anything else: itself, exactly.
bool WildcardMatch(std::string_view pattern, std::string_view text);

// A rough count of differing characters, case-sensitive; at most 255.
int SimilarityDistance(std::string_view a, std::string_view b);

}  // namespace quend
