// The form registry makes a window by its name once: a request for the same name while
// its factory still runs (a page whose opening read lets a second menu click through)
// makes no second window, and a factory that fails leaves the name free for the next one.
#include <gtest/gtest.h>

#include "core/FormRegistry.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace velmaro;

namespace {

const QString kPage = QStringLiteral("frmParametriECU");

// The registry with the page's factory; `whileMaking` runs inside the factory, on each
// window it makes (counted from 1), before the factory returns it.
struct PageRegistry {
    PageRegistry()
    {
        forms.registerFactory(kPage, [this] {
            auto page = std::make_unique<QWidget>();
            page->setObjectName(kPage);
            ++made;
            if (whileMaking) whileMaking(made);
            pages.push_back(page.get());
            return page.release();
        });
    }
    ~PageRegistry()
    {
        for (QWidget* page : pages) delete page;
    }

    FormRegistry forms;
    std::function<void(int made)> whileMaking;
    int made = 0;
    std::vector<QWidget*> pages;
};

}  // namespace

TEST(FormRegistry, ARequestForTheSameNameWhileItsWindowIsBeingMadeMakesNoSecondWindow)
{
    // The menu's "open" again from inside the page's making, as a click that its opening
    // read lets through.
    QWidget* openedInside = nullptr;
    bool askedInside = false;
    PageRegistry registry;
    registry.whileMaking = [&](int made) {
        if (made != 1) return;  // one click
        askedInside = true;
        openedInside = registry.forms.show(kPage);
    };

    QWidget* page = registry.forms.show(kPage);
    ASSERT_TRUE(askedInside);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(openedInside, nullptr);
    EXPECT_EQ(registry.made, 1);
    EXPECT_EQ(registry.forms.loadedNames(), QStringList{kPage});
    // Made now: the next request brings the same one.
    EXPECT_EQ(registry.forms.show(kPage), page);
    EXPECT_EQ(registry.made, 1);
}

TEST(FormRegistry, AFactoryThatThrowsLeavesTheNameFreeForTheNextRequest)
{
    PageRegistry registry;
    registry.whileMaking = [](int made) {
        if (made == 1) throw std::runtime_error("the page could not be made");
    };

    EXPECT_THROW(registry.forms.load(kPage), std::runtime_error);
    EXPECT_FALSE(registry.forms.isLoaded(kPage));

    QWidget* page = registry.forms.load(kPage);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(registry.made, 2);
    EXPECT_EQ(registry.forms.find(kPage), page);
}
