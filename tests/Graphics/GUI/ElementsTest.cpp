// The tutorial anchors and notification, the nine-slice frame, the image cache
// and the small view models, over the game's own controls without a window.
#include "Graphics/GUI/DHNoesis/Elements/TutorialAnchor.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialNotification.h"
#include "Graphics/GUI/DHNoesis/ImageCache.h"
#include "Graphics/GUI/DHNoesis/ListItem.h"
#include "Graphics/GUI/DHNoesis/Tutorials.h"
#include "Graphics/GUI/NineSlice/NineSliceImage.h"
#include "Graphics/GUI/Noesis/HighlightString.h"
#include "Platform/Xaml/Components.h"
#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/RangeBase.h"
#include "Platform/Xaml/TextBlock.h"
#include "Platform/Xaml/Transform.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "UiFolder.h"
#include "Util/Assert.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace Graphics::GUI::DHNoesis;
using Graphics::GUI::DHNoesis::Elements::TutorialAnchor;
using Graphics::GUI::DHNoesis::Elements::TutorialNotification;

namespace {

// The text must be followed by a space, so a longer word that merely begins the same way does not
// match.
bool reported(const std::string& text) {
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(text + " ", 0) == 0)
            return true;
    return false;
}

// Wraps the body in a Grid that declares the namespaces its tags and names need. The result is
// that outer Grid and not the body, so T has to be Grid or one of its bases; any other type gives
// null.
template <typename T>
Xaml::Ptr<T> parse(const std::string& body) {
    const std::string page = "<Grid xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
                             "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" "
                             "xmlns:durnholt=\"clr-namespace:durnholt\">" +
                             body + "</Grid>";
    return Xaml::DynamicPtrCast<T>(Xaml::XamlReader::Parse(page, "test page"));
}

// Makes its own register the current one for the length of a test, as the anchors find their
// register through that global pointer. Clearing it afterwards keeps the pointer from outliving
// the register, which is destroyed with the fixture.
class TutorialElements : public ::testing::Test {
protected:
    void SetUp() override { currentTutorialRegister = &tutorials; }
    void TearDown() override { currentTutorialRegister = nullptr; }

    UiFolder ui;
    Tutorials tutorials;
};

TEST_F(TutorialElements, TheFirstAnchorOfAnIdKeepsItUntilItLeaves) {
    auto page = parse<Xaml::Grid>(R"(<durnholt:TutorialAnchor x:Name="First" Id="BUILD"/>
                                     <durnholt:TutorialAnchor x:Name="Second" Id="BUILD"/>
                                     <durnholt:TutorialAnchor x:Name="Other" Id="ROADS"/>)");
    ASSERT_TRUE(page);
    auto* first = page->FindName<TutorialAnchor>("First");
    auto* second = page->FindName<TutorialAnchor>("Second");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(tutorials.findAnchor("BUILD")) << "nothing registers before it is on screen";
    // Creating the view is what puts the page on screen and so registers its anchors. Both BUILD
    // anchors arrive here, and the earlier one in the page wins.
    auto view = Xaml::GUI::CreateView(page.GetPtr());
    EXPECT_EQ(tutorials.findAnchor("BUILD"), first);
    // The second anchor never held the id, so its leaving must not remove the entry of the first.
    page->RemoveChild(second);
    EXPECT_EQ(tutorials.findAnchor("BUILD"), first);
    // The holder itself leaves now. With the second already gone, nobody is left to answer for
    // BUILD, while ROADS is untouched.
    page->RemoveChild(first);
    EXPECT_FALSE(tutorials.findAnchor("BUILD"));
    EXPECT_TRUE(tutorials.findAnchor("ROADS"));
    view.Reset();
    EXPECT_FALSE(tutorials.findAnchor("ROADS")) << "a view that goes takes its anchors along";
}

TEST_F(TutorialElements, AnchorsAreShownAndHiddenTogether) {
    // The ids differ because findAnchor returns one anchor per id; with the same id, the second
    // could not be looked up.
    auto page = parse<Xaml::Grid>(R"(<durnholt:TutorialAnchor Id="A"/><durnholt:TutorialAnchor Id="B"/>)");
    auto view = Xaml::GUI::CreateView(page.GetPtr());
    ASSERT_EQ(tutorials.findAnchor("A")->GetVisibility(), Xaml::Visibility::Collapsed) << "hidden until shown";
    tutorials.showAllAnchors();
    EXPECT_EQ(tutorials.findAnchor("A")->GetVisibility(), Xaml::Visibility::Visible);
    EXPECT_EQ(tutorials.findAnchor("B")->GetVisibility(), Xaml::Visibility::Visible);
    tutorials.hideAllAnchors();
    EXPECT_EQ(tutorials.findAnchor("B")->GetVisibility(), Xaml::Visibility::Collapsed);
}

TEST_F(TutorialElements, WithoutAManagerThereIsNoAnchor) {
    // Undoes what SetUp has just done, to get the state in which no register is current.
    currentTutorialRegister = nullptr;
    // Creation by name gives an empty result here, not an anchor that belongs to no register.
    EXPECT_FALSE(Xaml::CreateComponent("durnholt.TutorialAnchor"));
    EXPECT_TRUE(reported("do not have current tutorial manager"));
}

TEST_F(TutorialElements, PositionTurnsTheArrowOnlyForItsFourNames) {
    auto page = parse<Xaml::Grid>(R"(<durnholt:TutorialAnchor x:Name="Anchor" Id="A" Position="Right"/>)");
    auto* anchor = page->FindName<TutorialAnchor>("Anchor");
    auto* rotation = anchor->FindName<Xaml::RotateTransform>("ArrowRotation");
    ASSERT_TRUE(rotation);
    EXPECT_EQ(rotation->GetAngle(), -90);
    // The order matters, as a value that is not one of the four exact names leaves the arrow where
    // it was. "right" keeps the 90 of "Left", "TOP" the 180 of "Top", and the empty string the 0
    // of "Bottom".
    const std::vector<std::pair<std::string, double>> cases = {
        {"Left", 90}, {"right", 90}, {"Top", 180}, {"TOP", 180}, {"Bottom", 0}, {"", 0}, {"Right", -90}};
    for (const auto& [position, angle] : cases) {
        anchor->SetValue(TutorialAnchor::PositionProperty(), position);
        EXPECT_EQ(rotation->GetAngle(), angle) << position;
    }
}

// Puts a single notification on an 800 x 600 view. If a fatal check in SetUp fails, the test body
// is skipped, so tests may use the members without checking them again.
class Notification : public TutorialElements {
protected:
    void SetUp() override {
        // The override replaces the base version, so without this call no register would be
        // current.
        TutorialElements::SetUp();
        page = parse<Xaml::Grid>(R"(<durnholt:TutorialNotification x:Name="Tutorial"/>)");
        ASSERT_TRUE(page);
        view = Xaml::GUI::CreateView(page.GetPtr());
        view->SetSize(800, 600);
        view->Update(0);
        notification = page->FindName<TutorialNotification>("Tutorial");
        ASSERT_TRUE(notification);
    }
    // Searches from the notification and not from the page, as these parts are named inside the
    // control. The pointer is borrowed from it.
    template <typename T>
    T* part(const char* name) {
        return notification->FindName<T>(name);
    }

    Xaml::Ptr<Xaml::Grid> page;
    Xaml::Ptr<Xaml::View> view;
    // Points into the page, so it is valid only as long as the page is held.
    TutorialNotification* notification = nullptr;
};

TEST_F(Notification, ShowsTheTranslatedTextAndThePictureWhenGiven) {
    auto* image = part<Xaml::Image>("ImageContent");
    ASSERT_TRUE(image);
    // The third argument shows the progress bar and the fourth the Next button, as the two calls
    // in this test show with the values swapped.
    notification->setContent("tutorial_intro_welcome", "images/tutorial/arrow.png", false, true);
    // Only the opening word is compared, so the rest of the translation may change.
    EXPECT_EQ(notification->getData().getText().rfind("Welcome", 0), 0u);
    EXPECT_EQ(part<Xaml::TextBlock>("TextContent")->GetText(), notification->getData().getText());
    EXPECT_EQ(image->GetVisibility(), Xaml::Visibility::Visible);
    auto* picture = dynamic_cast<Xaml::BitmapImage*>(notification->getData().getImage());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetUriSource(), "images/tutorial/arrow.png");
    EXPECT_EQ(image->GetSource(), picture) << "the page shows the data's picture";
    EXPECT_EQ(part<Xaml::Button>("NextButton")->GetVisibility(), Xaml::Visibility::Visible);
    EXPECT_EQ(part<Xaml::ProgressBar>("ProgressBar")->GetVisibility(), Xaml::Visibility::Collapsed);

    // Without a path only the visibility of the picture changes. The data keeps the same bitmap
    // object, so code that wants to know whether a picture is showing cannot go by getImage.
    notification->setContent("map_out_of_memory", std::nullopt, true, false);
    EXPECT_EQ(image->GetVisibility(), Xaml::Visibility::Collapsed);
    EXPECT_EQ(notification->getData().getImage(), picture) << "no path leaves the picture as it was";
    EXPECT_EQ(part<Xaml::Button>("NextButton")->GetVisibility(), Xaml::Visibility::Collapsed);
    EXPECT_EQ(part<Xaml::ProgressBar>("ProgressBar")->GetVisibility(), Xaml::Visibility::Visible);
}

TEST_F(Notification, ProgressIsShownInHundredths) {
    notification->setProgress(0.5f);
    // The bar counts to a hundred while setProgress takes a fraction: 0.5 becomes 50.
    EXPECT_DOUBLE_EQ(part<Xaml::ProgressBar>("ProgressBar")->GetValue(), 50.0);
}

TEST_F(Notification, ItIsPresentedWhileEngaged) {
    auto* frame = part<Xaml::Border>("Frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetVisibility(), Xaml::Visibility::Collapsed);
    notification->setFocusEngaged(true);
    // Engaging the outer element is passed on to the control inside it, and the visibility of the
    // frame follows.
    EXPECT_TRUE(part<Xaml::Control>("Notification")->GetIsFocusEngaged());
    EXPECT_EQ(frame->GetVisibility(), Xaml::Visibility::Visible);
    notification->setFocusEngaged(false);
    EXPECT_EQ(frame->GetVisibility(), Xaml::Visibility::Collapsed);
}

TEST_F(Notification, OnlyClickOnNextIsConnected) {
    int clicks = 0;
    Util::Listener listener;
    // Adds the signal's own value, so only a signal that carries true is counted.
    notification->nextClicked.connect(listener, [&](const bool& next) { clicks += next; });
    auto* next = part<Xaml::Button>("NextButton");
    next->RaiseEvent(Xaml::RoutedEventArgs(Xaml::ButtonBase::ClickEvent, next));
    EXPECT_EQ(clicks, 1) << "the page wires its button to onNextClicked";

    auto other = Xaml::MakePtr<Xaml::Button>();
    // The handler name and the event must both match. This call has the wrong name and the next
    // one the wrong event; after both refusals a click on the button leaves the count at 1.
    EXPECT_FALSE(notification->ConnectEvent(other.GetPtr(), "Click", "onOtherClicked"));
    EXPECT_FALSE(notification->ConnectEvent(other.GetPtr(), "MouseDown", "onNextClicked"));
    other->RaiseEvent(Xaml::RoutedEventArgs(Xaml::ButtonBase::ClickEvent, other.GetPtr()));
    EXPECT_EQ(clicks, 1);
    // The right pair is accepted for any button, not only for the one in the page.
    EXPECT_TRUE(notification->ConnectEvent(other.GetPtr(), "Click", "onNextClicked"));
    other->RaiseEvent(Xaml::RoutedEventArgs(Xaml::ButtonBase::ClickEvent, other.GetPtr()));
    EXPECT_EQ(clicks, 2);
}

TEST(NineSliceImage, ViewboxesFollowTheImageAndSlicesCutTowardZero) {
    // Columns and rows hold the four edges of three cells, so the cell at index i starts at edge i
    // and is as wide as the distance to edge i + 1.
    struct Case {
        const char* what;
        int width, height;
        Xaml::Thickness slices;
        std::vector<int> columns, rows;
    };
    // In the second case 10.7 is cut to 10 and the middle, 64 - 21.4 = 42.6, to 42. The edges are
    // 10, 10 + 42 = 52 and 52 + 10 = 62, short of the full 64. In the third, 20 - 30 is negative,
    // so the middle is empty and the right slice ends at 30, past the image.
    const std::vector<Case> cases = {
        {"even slices", 64, 32, Xaml::Thickness(8), {0, 8, 56, 64}, {0, 8, 24, 32}},
        {"fractions cut", 64, 32, Xaml::Thickness(10.7f, 0, 10.7f, 0), {0, 10, 52, 62}, {0, 0, 32, 32}},
        {"slices wider than the image", 20, 20, Xaml::Thickness(15, 0, 15, 0), {0, 15, 15, 30}, {0, 0, 20, 20}},
        {"no image", 0, 0, Xaml::Thickness(8), {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    NineSlice::NineSliceImage::registerProperties();
    // Listed row by row from the top left, which is what the index row * 3 + column below relies
    // on.
    const std::vector<const Xaml::DependencyProperty*> boxes = {
        &NineSlice::NineSliceImage::TopLeftViewboxProperty(),    &NineSlice::NineSliceImage::TopCenterViewboxProperty(),
        &NineSlice::NineSliceImage::TopRightViewboxProperty(),   &NineSlice::NineSliceImage::CenterLeftViewboxProperty(),
        &NineSlice::NineSliceImage::CenterViewboxProperty(),     &NineSlice::NineSliceImage::CenterRightViewboxProperty(),
        &NineSlice::NineSliceImage::BottomLeftViewboxProperty(), &NineSlice::NineSliceImage::BottomCenterViewboxProperty(),
        &NineSlice::NineSliceImage::BottomRightViewboxProperty()};
    for (const auto& c : cases) {
        auto frame = Xaml::MakePtr<NineSlice::NineSliceImage>();
        // Slices first, so the image's arrival alone must recompute everything.
        frame->SetValue(NineSlice::NineSliceImage::SlicesProperty(), c.slices);
        // A width of 0 means that no source is set at all. The boxes must then be empty although
        // the slices are 8.
        if (c.width)
            frame->SetValue(NineSlice::NineSliceImage::ImageSourceProperty(),
                            Xaml::Ptr<Xaml::BaseObject>(new Xaml::TextureSource(0, c.width, c.height)));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                const auto box = frame->Get<Xaml::Rect>(*boxes[static_cast<size_t>(row * 3 + column)]);
                const auto x = static_cast<float>(c.columns[static_cast<size_t>(column)]);
                const auto y = static_cast<float>(c.rows[static_cast<size_t>(row)]);
                const Xaml::Rect expected{x, y, c.columns[static_cast<size_t>(column) + 1] - x,
                                          c.rows[static_cast<size_t>(row) + 1] - y};
                EXPECT_EQ(box, expected) << c.what << " row " << row << " column " << column;
            }
    }
}

TEST(NineSliceImage, SlicesChangedBackAndForthRecomputeEachTime) {
    auto frame = Xaml::MakePtr<NineSlice::NineSliceImage>();
    frame->SetValue(NineSlice::NineSliceImage::ImageSourceProperty(),
                    Xaml::Ptr<Xaml::BaseObject>(new Xaml::TextureSource(0, 64, 32)));
    // Returning to 8 must bring back the first result. For 64 x 32, a slice of 8 leaves a centre
    // of 48 x 16, and a slice of 4 one of 56 x 24.
    for (float slice : {8.0f, 4.0f, 8.0f}) {
        frame->SetValue(NineSlice::NineSliceImage::SlicesProperty(), Xaml::Thickness(slice));
        EXPECT_EQ(frame->Get<Xaml::Rect>(NineSlice::NineSliceImage::CenterViewboxProperty()),
                  (Xaml::Rect{slice, slice, 64 - 2 * slice, 32 - 2 * slice}));
    }
}

TEST(ImageCache, BitmapsAreSharedByTheExactPathUntilCleared) {
    TempFolder root;
    auto& cache = ImageCache::instance();
    // The cache is a single instance that outlives the test, so it is emptied before and after;
    // otherwise bitmaps of this temporary folder would stay in it.
    cache.clear();
    cache.setRoot(root.path());
    std::filesystem::create_directories(root / "images");
    // Exists on disk, so its refusal below comes from lying outside the images folder's reach and
    // not from being absent.
    std::ofstream(root / "secret.png") << "x";

    EXPECT_FALSE(cache.get("images/a.png"));
    EXPECT_FALSE(cache.get("images/a.png")) << "a missing file is not remembered";
    // The same path failed twice and has to succeed now. A single letter is enough for a bitmap,
    // so the cache does not judge the contents at this point.
    std::ofstream(root / "images" / "a.png") << "x";
    auto first = cache.get("images/a.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetUriSource(), "images/a.png");
    EXPECT_EQ(cache.get("images/a.png"), first);
    // The file system takes both spellings for the same file, but the cache goes by the string as
    // given and makes a second bitmap.
    auto doubled = cache.get("images//a.png");
    ASSERT_TRUE(doubled);
    EXPECT_NE(doubled, first) << "another spelling is another entry";
    for (const char* outside : {"../secret.png", "images/../../secret.png", "/etc/hostname"})
        EXPECT_FALSE(cache.get(outside)) << outside;
    // The free function goes through this same instance, so it returns the very same bitmap.
    EXPECT_EQ(loadImage("images/a.png"), first);
    cache.clear();
    EXPECT_NE(cache.get("images/a.png"), first);
    cache.clear();
}

TEST(SmallViewModels, ListItemsTranslateAndHighlightsRaiseOnlyChanges) {
    UiFolder ui;
    // The first argument is a key that gets translated, the second is handed through unchanged.
    // Pages reach them by the names "Text" and "value", whose case differs.
    ListItem item("map_size_128", "128");
    Xaml::Value text, value;
    ASSERT_TRUE(Xaml::Reflection::GetProperty(item, "Text", text));
    ASSERT_TRUE(Xaml::Reflection::GetProperty(item, "value", value));
    EXPECT_EQ(Xaml::asString(text), "Tiny (128 × 128)");
    EXPECT_EQ(Xaml::asString(value), "128");

    Noesis::HighlightString total("+4.00", true);
    // Counts the notifications by property name, so a property raised twice would show as 2.
    std::map<std::string, int> raised;
    total.AddPropertyChangedHandler([&](Xaml::BaseObject&, const std::string& name) { ++raised[name]; });
    total.setValue("+4.00");
    total.setHighlighted(true);
    total.assign(Noesis::HighlightString("+4.00", true));
    // Three writes in a row, one of them a whole assignment, brought the values already held, and
    // none of them may notify the page.
    EXPECT_TRUE(raised.empty());
    total.assign(Noesis::HighlightString("-1.50", false));
    // One assignment that changes both values raises each property once.
    EXPECT_EQ(raised, (std::map<std::string, int>{{"value", 1}, {"highlighted", 1}}));
    EXPECT_EQ(total.getValue(), "-1.50");
}

} // namespace
