// Languages from small dictionaries in a UI folder of the test's own: which
// one is current, the fall-back to "en", the messages of bad dictionaries,
// and translated strings following a switch.
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/DHNoesis/Providers.h"
#include "Platform/Xaml/GUI.h"
#include "Support/TempFolder.h"
#include "Util/Assert.h"
#include "Util/ConfigSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace Graphics::GUI::DHNoesis;

namespace {

const std::filesystem::path fixtures = std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "localisation";

// Matches the start of a report, and the added space makes the last word match whole: a report on
// "farewell_2" does not count as one on "farewell".
bool reported(const std::string& text) {
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(text + " ", 0) == 0)
            return true;
    return false;
}

// A view model that counts the changes raised on it, by property.
class Owner : public Noesis::Data {
public:
    // The handler captures this, so an Owner must stay where it was built and not be copied.
    Owner() {
        AddPropertyChangedHandler([this](Xaml::BaseObject&, const std::string& name) { ++raised[name]; });
    }
    std::map<std::string, int> raised;
};

// A UI folder whose "localisation" holds the named fixture dictionaries
// (under the codes given), a settings store over a user folder of its own,
// and the languages loaded from them.
class Languages {
public:
    // The order matters: the environment points at the temporary home first, then the settings
    // file is written, and only then is the store built. An empty configured code writes no file,
    // which stands for a player without settings.
    Languages(const std::vector<std::pair<std::string, std::string>>& files, const std::string& configured)
        : xdg("XDG_DATA_HOME", home.path().string()) {
        if (!configured.empty())
            ConfigSupport::writeFile(home / "Durnholt 2" / "config.json", "{\"language\": \"" + configured + "\"}");
        config = std::make_unique<Util::Config>();
        std::filesystem::create_directories(root / "localisation");
        // A language gets its code from the file name, not from the dictionary's content, so
        // en.xaml copied as xx.xaml is listed as "xx".
        for (const auto& [fixture, code] : files)
            std::filesystem::copy_file(fixtures / fixture, root / "localisation" / (code + ".xaml"));
        Xaml::GUI::SetXamlProvider(Xaml::MakePtr<DHXamlProvider>(root.path()));
    }
    // Runs before the members are destroyed, so the shared instance lets go of its languages while
    // the settings store and the folders still exist.
    ~Languages() { Localisation::instance().clear(); }

    // Kept apart from the constructor so that a test can change the folder first. The clear drops
    // whatever an earlier load left in the shared instance.
    void load() {
        Localisation::instance().clear();
        Localisation::instance().load(root / "localisation", *config);
    }
    // Valid only between load and clear, since after a clear there is no data to dereference.
    LocalisationData& data() { return *Localisation::instance().getData(); }
    LanguageData* language(const std::string& code) {
        auto* list = data().languages();
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->getCode() == code)
                return list->Get(i);
        return nullptr;
    }
    std::vector<std::string> codes() {
        std::vector<std::string> found;
        for (int i = 0; i < data().languages()->Count(); ++i)
            found.push_back(data().languages()->Get(i)->getCode());
        return found;
    }

    // The order of these members counts: xdg is initialised from home's path, and in destruction
    // the environment is restored before home is removed.
    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    TempFolder root;
    std::unique_ptr<Util::Config> config;
};

TEST(Localisation, TheConfiguredLanguageIsCurrentAndEnglishFillsItsGaps) {
    Languages languages({{"en.xaml", "en"}, {"de.xaml", "de"}}, "de");
    languages.load();
    ASSERT_TRUE(languages.data().currentLanguage());
    EXPECT_EQ(languages.data().currentLanguage()->getCode(), "de");
    EXPECT_EQ(languages.data().currentLanguage()->getName(), "Deutsch");
    EXPECT_EQ(languages.data().defaultLanguage()->getCode(), "en");
    EXPECT_EQ(languages.data().currentLanguage()->getFile().Str(), "localisation/de.xaml");
    EXPECT_TRUE(languages.data().currentLanguage()->flag);
    EXPECT_EQ(Localisation::instance().translate("greeting"), "Hallo");
    // The German dictionary has no "farewell", so the English text fills in. That is a normal
    // fall-back and is not reported as a missing key.
    EXPECT_EQ(Localisation::instance().translate("farewell"), "Goodbye");
    EXPECT_FALSE(reported("Missing default translation key: farewell"));
    EXPECT_EQ(languages.config->language(), "de");
}

TEST(Localisation, AnUnknownConfiguredLanguageFallsBackAndIsRewritten) {
    Languages languages({{"en.xaml", "en"}, {"de.xaml", "de"}}, "fr");
    languages.load();
    EXPECT_EQ(languages.data().currentLanguage()->getCode(), "en");
    // The fall-back is also written to the settings, so the unknown "fr" does not stay there.
    EXPECT_EQ(languages.config->language(), "en");
    EXPECT_EQ(Localisation::instance().translate("greeting"), "Hello");
}

TEST(Localisation, WithoutEnglishTheFirstListedLanguageIsTheDefault) {
    Languages languages({{"de.xaml", "de"}, {"en.xaml", "xx"}}, "");
    languages.load();
    std::string first;
    // The order of a directory listing is unspecified, so the expected default is read from the
    // same folder rather than assumed to be "de".
    for (const auto& entry : std::filesystem::directory_iterator(languages.root / "localisation")) {
        first = entry.path().stem().string();
        break;
    }
    ASSERT_EQ(languages.codes().size(), 2u);
    EXPECT_EQ(languages.codes().front(), first) << "the languages keep the listing's order";
    EXPECT_EQ(languages.data().defaultLanguage()->getCode(), first);
    EXPECT_EQ(languages.data().currentLanguage()->getCode(), first);
}

TEST(Localisation, BadDictionariesAreLeftOutWithTheirFileNamed) {
    // The configured language is itself one of the bad ones, so this also covers the fall-back to
    // "en" from a file that exists but was rejected.
    Languages languages({{"en.xaml", "en"}, {"nameless.xaml", "nn"}, {"flagless.xaml", "ff"}, {"de.xaml", "de"}}, "nn");
    languages.load();
    auto codes = languages.codes();
    // Sorted because the list follows the directory's order, which may differ between file
    // systems.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"de", "en"}));
    EXPECT_TRUE(reported("Translation language localisation/nn.xaml missing language_name"));
    EXPECT_TRUE(reported("Translation language localisation/ff.xaml language_flag is not an ImageSource"));
    EXPECT_EQ(languages.data().currentLanguage()->getCode(), "en");
}

TEST(Localisation, OnlyXamlFilesDirectlyInTheFolderAreLanguages) {
    Languages languages({{"en.xaml", "en"}}, "");
    const auto folder = languages.root / "localisation";
    // The content is a good dictionary each time, so only the name can rule a file out: another
    // extension, another case, or ".xaml" that is not at the end.
    for (const char* other : {"notes.txt", "de.XAML", "de.xaml.old"})
        std::filesystem::copy_file(fixtures / "de.xaml", folder / other);
    std::filesystem::create_directories(folder / "old");
    std::filesystem::copy_file(fixtures / "de.xaml", folder / "old" / "de.xaml");
    // A directory with a fitting name must be passed over as well, not opened as a dictionary.
    std::filesystem::create_directories(folder / "fr.xaml");
    languages.load();
    EXPECT_EQ(languages.codes(), std::vector<std::string>{"en"});
}

TEST(Localisation, NoLanguageAtAllTranslatesToNothing) {
    Languages languages({}, "");
    // With the folder gone there are two reports: one for the failed listing and one for ending up
    // with no language.
    std::filesystem::remove_all(languages.root / "localisation");
    languages.load();
    EXPECT_TRUE(reported("Error reading localisation directory:"));
    EXPECT_TRUE(reported("no valid languages"));
    EXPECT_FALSE(languages.data().currentLanguage());
    EXPECT_EQ(Localisation::instance().translate("greeting"), "");
    Owner owner;
    LocalisedString text("greeting", "Text", owner);
    EXPECT_EQ(text.getValue(), "");
    // Without a default language there is nothing a key could be missing from, so neither lookup
    // above reports it.
    EXPECT_FALSE(reported("Missing default translation key: greeting"));
}

TEST(Localisation, AKeyMissingEverywhereIsEmptyAndReported) {
    Languages languages({{"en.xaml", "en"}, {"de.xaml", "de"}}, "de");
    languages.load();
    EXPECT_EQ(Localisation::instance().translate("nowhere_to_be_found"), "");
    EXPECT_TRUE(reported("Missing default translation key: nowhere_to_be_found"));
}

TEST(LocalisedString, FollowsASwitchAndNotifiesItsOwner) {
    Languages languages({{"en.xaml", "en"}, {"de.xaml", "de"}}, "en");
    languages.load();
    Owner owner;
    LocalisedString greeting("greeting", "title", owner);
    LocalisedString literal("greeting", "name", owner);
    literal.setLiteral("Lake Orm");
    auto gone = std::make_unique<LocalisedString>("farewell", "gone", owner);
    // Destroyed before the switch below, which must then no longer reach it or raise "gone" on the
    // owner.
    gone.reset();
    EXPECT_EQ(greeting.getValue(), "Hello");
    EXPECT_TRUE(owner.raised.empty()) << "construction raises nothing";

    languages.data().setCurrentLanguage(languages.language("de"));
    EXPECT_EQ(greeting.getValue(), "Hallo");
    // One switch raises the property once, under the name given to the string and not under its
    // key.
    EXPECT_EQ(owner.raised["title"], 1);
    EXPECT_EQ(literal.getValue(), "Lake Orm");
    // Uses count because operator[] would insert the name it is asked about.
    EXPECT_EQ(owner.raised.count("name"), 0u);
    EXPECT_EQ(owner.raised.count("gone"), 0u);
    EXPECT_EQ(languages.config->language(), "de");
}

TEST(LocalisedString, SetKeyRaisesOnlyForAnotherKey) {
    Languages languages({{"en.xaml", "en"}}, "");
    languages.load();
    Owner owner;
    LocalisedString text("greeting", "Text", owner);
    // The string already has this key, so setting it again must leave the owner alone.
    text.setKey("greeting");
    EXPECT_TRUE(owner.raised.empty());
    text.setKey("farewell");
    EXPECT_EQ(owner.raised["Text"], 1);
    EXPECT_EQ(text.getValue(), "Goodbye");
    // A literal becomes translated again with a new key.
    text.setLiteral("free text");
    // The key before the literal was "farewell", so this is a real change of key and it also ends
    // the literal.
    text.setKey("greeting");
    EXPECT_EQ(text.getValue(), "Hello");

    // Built without key or owner: setKey must work with nobody to notify.
    LocalisedString later;
    later.setKey("farewell");
    EXPECT_EQ(later.getValue(), "Goodbye");
}

TEST(LocalisationData, ChoosingTheCurrentLanguageAgainChangesNothing) {
    Languages languages({{"en.xaml", "en"}, {"de.xaml", "de"}}, "de");
    languages.load();
    int raised = 0, emitted = 0;
    languages.data().AddPropertyChangedHandler([&](Xaml::BaseObject&, const std::string&) { ++raised; });
    Util::Listener listener;
    languages.data().languageChangedSignal.connect(listener, [&](LanguageData* const&) { ++emitted; });
    std::string written;
    languages.config->languageChanged.connect(listener, [&](const std::string& code) { written = code; });
    // Through reflection, as a bound list writes it.
    Xaml::Value current;
    ASSERT_TRUE(Xaml::Reflection::GetProperty(languages.data(), "current_language", current));
    // Writes back the very object just read. The property, the signal and the settings must all
    // stay silent, or a bound list that echoes its selection would set off a needless switch.
    ASSERT_TRUE(Xaml::Reflection::SetProperty(languages.data(), "current_language", current));
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(written, "");
    ASSERT_TRUE(Xaml::Reflection::SetProperty(languages.data(), "current_language",
                                              Xaml::Value(Xaml::Ptr<Xaml::BaseObject>(languages.language("en")))));
    // Exactly one of each: the write to the settings must not come back as a second change.
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(written, "en");
    Xaml::Value name;
    ASSERT_TRUE(Xaml::Reflection::GetProperty(*languages.language("en"), "Text", name));
    EXPECT_EQ(Xaml::asString(name), "English");
}

TEST(Localisation, ClearLeavesNothingToTranslate) {
    Languages languages({{"en.xaml", "en"}}, "");
    languages.load();
    Owner owner;
    auto text = std::make_unique<LocalisedString>("greeting", "Text", owner);
    // The string is still alive here, and its destruction below must cope with the languages being
    // gone. The fixture's destructor then clears a second time, so clear has to be repeatable.
    Localisation::instance().clear();
    EXPECT_FALSE(Localisation::instance().getData());
    EXPECT_EQ(Localisation::instance().translate("greeting"), "");
    text.reset();
}

} // namespace
