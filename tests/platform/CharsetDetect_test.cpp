// The guess at an 8-bit file's set, on texts of a few kilobytes made in each
// set from the same sentences.
#include "platform/CharsetDetect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/CharsetIconv.h"

namespace {

// Sentences in five languages, held here as UTF-8, are repeated and converted by iconv into a
// named 8-bit set, and the resulting bytes are handed to GuessCodePage. A table pairs each text
// and set with the expected guess, which is no value where nothing should be suggested. A second
// test feeds in bytes that should bring no suggestion at all: too few accented letters, valid
// UTF-8, plain ASCII and an empty buffer.
const char* const kRussian =
    "Вчера вечером мы долго гуляли по набережной и разговаривали о том, как быстро меняется "
    "город. Новые дома растут там, где раньше были пустыри, а старые улицы становятся тише. "
    "Мой друг рассказал, что его бабушка до сих пор помнит трамвай, который ходил мимо её окон "
    "каждое утро. Мы зашли в маленькое кафе, заказали чай с пирогами и просидели там почти до "
    "полуночи.\n";
const char* const kCzech =
    "Včera večer jsme se dlouho procházeli podél řeky a povídali si o tom, jak rychle se město "
    "mění. Nové domy rostou tam, kde dříve byla prázdná pole, a staré ulice jsou stále tišší. "
    "Můj přítel vyprávěl, že jeho babička si dodnes pamatuje tramvaj, která každé ráno jezdila "
    "kolem jejích oken. Zašli jsme do malé kavárny, objednali si čaj a koláče a seděli tam "
    "skoro do půlnoci.\n";
// Used in two sets that place some Polish letters differently: ą is 0xB1 in ISO 8859-2 but 0xB9 in
// windows-1250, and ś is 0xB6 against 0x9C. Keep such letters when editing the text, since they
// tell the two sets apart.
const char* const kPolish =
    "Wczoraj wieczorem długo spacerowaliśmy nad rzeką i rozmawialiśmy o tym, jak szybko zmienia "
    "się miasto. Nowe domy rosną tam, gdzie kiedyś były puste pola, a stare ulice stają się "
    "coraz cichsze. Mój przyjaciel opowiadał, że jego babcia do dziś pamięta tramwaj, który "
    "każdego ranka przejeżdżał obok jej okien. Zaszliśmy do małej kawiarni, zamówiliśmy "
    "herbatę i ciasto, i siedzieliśmy tam prawie do północy.\n";
// The low and high quotes, the dash and the euro sign fall in 0x80 to 0x9F in windows-1252 (the
// euro is 0x80), where ISO 8859-1 has only control characters.
const char* const kGerman =
    "„Die Küche öffnet um 18 Uhr“, sagt der Koch – und das Menü für zwei Personen kostet 25 €. "
    "Gestern Abend sind wir lange am Ufer spazieren gegangen und haben darüber gesprochen, wie "
    "schnell sich die Stadt verändert. Neue Häuser wachsen dort, wo früher leere Felder waren, "
    "und die alten Straßen werden immer ruhiger. Mein Freund erzählte, dass seine Großmutter "
    "sich noch heute an die Straßenbahn erinnert, die jeden Morgen an ihren Fenstern "
    "vorbeifuhr. Wir gingen in ein kleines Café und blieben fast bis Mitternacht.\n";
const char* const kFrench =
    "Hier soir, nous nous sommes longtemps promenés le long du fleuve en parlant de la façon "
    "dont la ville change. De nouvelles maisons poussent là où il n'y avait autrefois que des "
    "champs, et les vieilles rues deviennent de plus en plus calmes. Mon ami m'a raconté que sa "
    "grand-mère se souvient encore du tramway qui passait chaque matin devant ses fenêtres.\n";

// text, repeated to a few kilobytes, in the set named as iconv names it.
std::string InSet(const char* text, const char* set) {
    std::string utf8;
    // Whole copies are appended, so no UTF-8 sequence is cut. The result is shorter than this: a
    // Cyrillic letter shrinks from two bytes to one.
    while (utf8.size() < 6000)
        utf8 += text;
    IconvConversion conversion(set, "UTF-8");
    std::string bytes;
    size_t consumed = 0;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; the caller gets whatever was converted.
    EXPECT_EQ(conversion.Convert(utf8.data(), utf8.size(), bytes, consumed),
              IconvConversion::Stop::Done)
        << set;
    return bytes;
}

struct GuessCase {
    const char* name;
    const char* text;
    // Kept apart from guess because the two may differ: French goes in as ISO-8859-1 and is
    // expected back as Windows1252.
    const char* set;
    std::optional<CodePageId> guess;
};

const GuessCase kGuessCases[] = {
    {"Russian in windows-1251", kRussian, "CP1251", CodePageId::Windows1251},
    {"Russian in KOI8-R", kRussian, "KOI8-R", CodePageId::Koi8R},
    {"Czech in ISO 8859-2", kCzech, "ISO-8859-2", CodePageId::Iso8859_2},
    // uchardet alone names windows-1250 for this one.
    {"Polish in ISO 8859-2", kPolish, "ISO-8859-2", CodePageId::Iso8859_2},
    {"Polish in windows-1250", kPolish, "CP1250", CodePageId::Windows1250},
    {"German in windows-1252", kGerman, "CP1252", CodePageId::Windows1252},
    // uchardet names Latin-1, which reads as code page 1252.
    {"French in ISO 8859-1", kFrench, "ISO-8859-1", CodePageId::Windows1252},
    // uchardet names the DOS Cyrillic set, which is not offered.
    {"Russian in IBM866", kRussian, "IBM866", std::nullopt},
};

TEST(CharsetDetect, SuggestsTheSetOfTextsInEachSet) {
    for (const GuessCase& c : kGuessCases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = InSet(c.text, c.set);
        // Catches a conversion that stopped early, which would leave too little text for a fair
        // guess.
        EXPECT_GT(bytes.size(), 2000u);
        EXPECT_EQ(GuessCodePage(bytes.data(), bytes.size()), c.guess);
    }
}

TEST(CharsetDetect, SuggestsNothingWithoutEnoughToGoOn) {
    // A few accented letters fit many sets alike.
    const std::string word = "caf\xE9 cr\xE8me, na\xEFve\n";
    EXPECT_EQ(GuessCodePage(word.data(), word.size()), std::nullopt);
    // Valid UTF-8 and ASCII need no guess.
    std::string utf8;
    // As long as samples that do get a guess, so the refusal comes from the content and not from
    // the length.
    while (utf8.size() < 3000)
        utf8 += kRussian;
    EXPECT_EQ(GuessCodePage(utf8.data(), utf8.size()), std::nullopt);
    const std::string ascii(4000, 'x');
    EXPECT_EQ(GuessCodePage(ascii.data(), ascii.size()), std::nullopt);
    EXPECT_EQ(GuessCodePage(nullptr, 0), std::nullopt);
}

}  // namespace
