/*
 * Checks that TForm9 constructs and gets its object name, under main's QApplication.
 */
#include "Main.h"

#include <gtest/gtest.h>

TEST(Window, Builds) {
    TForm9 form;
    EXPECT_EQ(form.objectName(), "Form9");
}
