#include <gtest/gtest.h>

#include "base/CString.h"

TEST(CString, Placeholder) { EXPECT_EQ(CString().m_nLen, 0); }
