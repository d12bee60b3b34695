#pragma once
// The one field matcher behind every search form: wildcards for "Suchen", a rough similarity for
// "Vergleich", and for "Ähnlich" wildcards over spellings folded alike (Müller is Mueller).
#include <string_view>

namespace quend {

// kAehnlich: both sides folded (case-blind over Windows-1252, ä is ae, ß is ss, é is e), then the
// wildcards as in kSuchen; a "?" also stands for an umlaut as written, so M?ller finds Müller.
enum class MatchMode { kSuchen, kVergleich, kAehnlich };

// What an empty pattern asks for: nothing (an empty field of the card and mail search forms,
// so any value matches), or an empty text, as any other pattern would (the calendar's one
// search text).
enum class EmptyPattern { kMatchesAny, kIsPattern };

// Does the record's field text satisfy the form's pattern?
bool MatchField(EmptyPattern empty, MatchMode mode, std::string_view pattern,
                std::string_view text);
// The same for a field that holds a name: in kAehnlich a pattern without wildcards also finds
// the names that sound alike, word by word by their Kölner Phonetik (Meier finds Mayer, Müller
// finds Möller). The other modes are those of MatchField.
bool MatchName(EmptyPattern empty, MatchMode mode, std::string_view pattern, std::string_view text);

// The pattern covers the whole text. "*": any run, the empty one included; "?": one character
// that is not a blank ("?" right after "*" counts as another "*"); anything else: itself, exactly.
bool WildcardMatch(std::string_view pattern, std::string_view text);

// A rough count of differing characters, case-sensitive; at most 255.
int SimilarityDistance(std::string_view a, std::string_view b);

}  // namespace quend
