/*
 * Checks that a native object's slot leads back to it only as its own type, and only until the
 * object is retired or destroyed.
 */
#include "lang/runtime/memory/native_object.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct File : NativeObject {};
struct Image : NativeObject {};

TEST(NativeObject, IsFoundOnlyWhileLiveAndAsItsOwnKind)
{
    Image image;
    std::optional<File> file(std::in_place);
    const kroslot slot = file->slot();
    EXPECT_EQ(findNative<File>(slot), &*file);
    EXPECT_EQ(liveNatives<Image>(), std::vector{&image});
    EXPECT_EQ(findNative<Image>(slot), nullptr);
    for (kroslot other : {o_nil, o_one, o_two, kroslot::rawPointer(nullptr), kroslot::rawPointer(&*file)})
        EXPECT_EQ(findNative<NativeObject>(other), nullptr);

    // The address is the same as before, so a lookup by address alone would wrongly find the
    // newcomer.
    file.emplace(); // another one, at the same address
    EXPECT_EQ(findNative<File>(slot), nullptr);
    file->retire();
    EXPECT_EQ(findNative<File>(file->slot()), nullptr);
}

} // namespace
