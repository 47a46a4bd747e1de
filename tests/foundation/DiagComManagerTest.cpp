/*
 * Runs a real diagnostic manager through the life of its channels: creation, parameter set-up,
 * destruction and the manager's own end. The tests hold channels by the interface pointers they
 * were handed and check the outcome through the manager's list of live channels. What is still on
 * that list when the manager is destroyed shows up as log records, which a recording sink catches.
 */
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DiagCom/VDiagChannelFunc.h"
#include "DiagCom/VDiagChannelPhys.h"
#include "DiagCom/VDiagComManager.h"
#include "HarwickManager/NetworkHandle.h"
#include "Mocks.h"
#include "TestSeams.h"

using testing::ElementsAre;
using testing::Return;
using testing::StrEq;
using testing::StrictMock;

namespace
{

class DiagComManagerTest : public testing::Test
{
protected:
    HarwickManager::VNetworkHandle mNetwork;
    // Held by pointer so that a test can end the manager early; declared after the network, so it
    // is destroyed before it.
    std::unique_ptr<VDiagComManager> mpManager = std::make_unique<VDiagComManager>();
};

TEST_F(DiagComManagerTest, DestroyDeletesOnlyItsOwnChannelsAndEmptiesThePointer)
{
    IDiagChannelPhys* pPhys =
        mpManager->CreateDiagChannelPhys(VResourceId("E1", "P", "R"), mNetwork);
    IDiagChannelFunc* pFunc =
        mpManager->CreateDiagChannelFunc(VResourceId("G1", "F", "R"), mNetwork);
    // Lives on the stack, so a manager that deleted it would corrupt the test.
    MockDiagChannelPhys foreign(VResourceId("Foreign", "P", "R"));
    IDiagChannelPhys* pForeign = &foreign;
    IDiagChannelPhys* pNone = nullptr;
    ASSERT_EQ(mpManager->LiveChannelCount(), 2U);

    mpManager->DestroyDiagChannel(pPhys);
    mpManager->DestroyDiagChannel(pForeign);
    mpManager->DestroyDiagChannel(pNone);

    EXPECT_EQ(pPhys, nullptr);
    EXPECT_EQ(pForeign, &foreign);
    // The list holds another base of the same object, so the interface pointer is cast across
    // before comparing.
    EXPECT_THAT(mpManager->LiveChannels(), ElementsAre(dynamic_cast<VDiagChannel*>(pFunc)));
    mpManager->DestroyDiagChannel(pFunc);
    EXPECT_EQ(mpManager->LiveChannelCount(), 0U);
}

// The provider is gone after the set-up, so the channel must have copied its parameters.
TEST_F(DiagComManagerTest, ChannelCopiesTheParametersOfItsOwnKey)
{
    IDiagChannelPhys* pPhys =
        mpManager->CreateDiagChannelPhys(VResourceId("E1", "P", "R"), mNetwork);
    {
        // Strict: asking for another key, or for the same parameter twice, fails the test.
        StrictMock<MockComParamProvider> provider;
        EXPECT_CALL(provider, GetComParamCount(StrEq("E1"))).WillOnce(Return(1U));
        EXPECT_CALL(provider, GetComParamName(StrEq("E1"), 0U)).WillOnce(Return("CP_P2Max"));
        EXPECT_CALL(provider, GetComParamValue(StrEq("E1"), 0U)).WillOnce(Return("50"));
        pPhys->SetComParamProvider(&provider);
    }

    const VDiagChannel& channel = *mpManager->LiveChannels().front();
    ASSERT_EQ(channel.GetComParams().size(), 1U);
    EXPECT_EQ(channel.GetComParams()[0].mName, "CP_P2Max");
    EXPECT_EQ(channel.GetComParams()[0].mValue, "50");
    mpManager->DestroyDiagChannel(pPhys);
}

TEST_F(DiagComManagerTest, ReportsEveryChannelNeverDestroyedByKeyWhenItGoes)
{
    VRecordingLogSink sink;
    VScopedLogSink scopedSink(sink);
    mpManager->CreateDiagChannelPhys(VResourceId("E1", "P", "R"), mNetwork);
    IDiagChannelPhys* pDestroyed =
        mpManager->CreateDiagChannelPhys(VResourceId("E2", "P", "R"), mNetwork);
    mpManager->CreateDiagChannelFunc(VResourceId("G1", "F", "R"), mNetwork);
    mpManager->DestroyDiagChannel(pDestroyed);

    // Must happen while the sink is in place; the fixture would destroy the manager only after the
    // sink is gone.
    mpManager.reset();

    // E2 was destroyed in between, so E1 and G1 remain, in order of creation.
    EXPECT_THAT(sink.Texts(), ElementsAre("Diagnostic channel never destroyed: E1\n",
                                          "Diagnostic channel never destroyed: G1\n"));
    EXPECT_EQ(sink.Records().front().mMask, 0x80000000UL);
    EXPECT_EQ(sink.Records().front().mLevel, VLevelError);
}

} // namespace
