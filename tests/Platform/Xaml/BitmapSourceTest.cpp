#include "Platform/Xaml/Media.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Xaml::BitmapSource;

// Rows with padding at their ends, three or four bytes a pixel: the copy is
// always RGBA, opaque where the source has no alpha.
TEST(BitmapSourceTest, CopiesRowsByTheirStride) {
    const std::vector<unsigned char> rgb = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    const auto image = BitmapSource::Create(2, 2, 96, 96, rgb.data(), 8, BitmapSource::PixelFormat::RGB8);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetData().pixels,
              (std::vector<unsigned char>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));
    const std::vector<unsigned char> rgba = {1, 2, 3, 4};
    const auto alpha = BitmapSource::Create(1, 1, 72, 72, rgba.data(), 4, BitmapSource::PixelFormat::RGBA8);
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->GetData().pixels, rgba);
    EXPECT_EQ(alpha->GetDpiX(), 72.0f);
}

TEST(BitmapSourceTest, ASizeThePixelsCannotHoldGivesNothing) {
    const std::vector<unsigned char> pixels(12);
    EXPECT_FALSE(BitmapSource::Create(0, 1, 96, 96, pixels.data(), 12, BitmapSource::PixelFormat::RGB8));
    EXPECT_FALSE(BitmapSource::Create(4, 1, 96, 96, pixels.data(), 11, BitmapSource::PixelFormat::RGB8));
    EXPECT_FALSE(BitmapSource::Create(1, 1, 96, 96, nullptr, 3, BitmapSource::PixelFormat::RGB8));
}

} // namespace
