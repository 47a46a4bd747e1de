/*
 * Checks a container of transmitter pointers: what is added comes back at its index, a null
 * pointer counts as an element, and reading at or past the size throws. The fixture gives each
 * test an empty container and one mock transmitter, and its helper checks both the type and the
 * text of the exception.
 */
#include <gtest/gtest.h>

#include "ComModule/VTransmitterContainer.h"
#include "Mocks.h"
#include "Utility/VInvalidArgumentException.h"

namespace
{

class ResourceContainerTest : public testing::Test
{
protected:
    void ExpectIndexOutOfRange(unsigned index)
    {
        SCOPED_TRACE(index);
        try
        {
            mContainer.At(index);
            ADD_FAILURE() << "nothing thrown";
        }
        catch (const VInvalidArgumentException& exception)
        {
            EXPECT_EQ(exception.GetType(), VInvalidArgumentException::eIndexOutOfRange);
            EXPECT_STREQ(exception.GetMessage().c_str(),
                         "Tried to access an element beyond the list range.");
        }
    }

    MockTransmitter mTransmitter{VResourceId("Tx", "IsoTp", "Request")};
    VTransmitterContainer mContainer;
};

// The container holds what builders return, null included, and never owns it: the transmitter
// lives in the fixture, so deleting it would not go unnoticed.
TEST_F(ResourceContainerTest, KeepsNullsAndElementsInOrder)
{
    mContainer.Add(nullptr);
    mContainer.Add(&mTransmitter);

    ASSERT_EQ(mContainer.Size(), 2U);
    EXPECT_EQ(mContainer.At(0), nullptr);
    EXPECT_EQ(mContainer.At(1), &mTransmitter);
}

TEST_F(ResourceContainerTest, AccessAtOrPastTheSizeThrowsIndexOutOfRange)
{
    ExpectIndexOutOfRange(0);

    mContainer.Add(&mTransmitter);

    // With one element only index 0 is valid: 1 is the size itself, and 0xFFFFFFFF is the value
    // that wraps to 0 if one is added to it in 32 bits.
    for (const unsigned index : {1U, 2U, 0xFFFFFFFFU})
        ExpectIndexOutOfRange(index);
}

} // namespace
