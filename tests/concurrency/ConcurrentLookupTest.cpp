// Several threads look every ECU and group of one built network up by name at once, as a
// diagnostic server with a thread per client does. Set-up and tear-down are the host's to
// serialise; what lies between must be reads only, and ThreadSanitizer sees any write among them.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HarwickManager/Director.h"
#include "Mocks.h"
#include "Topology/VDiagnosticTopology.h"

using namespace HarwickManager;
using testing::_;
using testing::NiceMock;
using testing::Return;

namespace
{

constexpr unsigned kEcuCount = 3000;
constexpr unsigned kThreadCount = 4;

struct VNetworkShape
{
    const char* mName;
    unsigned mGroupCount;
    unsigned mMembersPerGroup; // ECUs in a row, the next group starting where one ends
};

void PrintTo(const VNetworkShape& shape, std::ostream* pStream)
{
    *pStream << shape.mName;
}

VResourceDesc Res(const std::string& key, const char* type)
{
    return VResourceDesc{key, type, ""};
}

std::string EcuName(unsigned index)
{
    return "Ecu" + std::to_string(index);
}

std::string GroupName(unsigned index)
{
    return "Group" + std::to_string(index);
}

VSubnetComParamConfigColl ConfigOf(const VNetworkShape& shape)
{
    VSubnetComParamConfigColl config;
    config.mBusSystem = Res("Bus", "BusSystem");
    for (unsigned index = 0; index < kEcuCount; ++index)
        config.mEcus.push_back(VEcuDesc{
            Res(EcuName(index), ""), Res(EcuName(index) + "_Phys", "Phys"), {}, {}, {}, {}});
    for (unsigned group = 0; group < shape.mGroupCount; ++group)
    {
        VFuncGroupDesc desc{
            Res(GroupName(group), ""), Res(GroupName(group) + "_Func", "Func"), {}, {}, {}, {}};
        for (unsigned member = 0; member < shape.mMembersPerGroup; ++member)
            desc.mEcus.push_back(
                Res(EcuName((group * shape.mMembersPerGroup + member) % kEcuCount), ""));
        config.mFuncGroups.push_back(desc);
    }
    return config;
}

// A list as At reads it, and the names of its entries.
template <typename TList> struct VExpected
{
    TList* mpList;
    std::vector<decltype(mpList->At(0))> mEntries;
    std::vector<std::string> mNames;
};

template <typename TList> VExpected<TList> ExpectedOf(TList* pList)
{
    VExpected<TList> expected{pList, {}, {}};
    for (unsigned index = 0; index < pList->Size(); ++index)
    {
        expected.mEntries.push_back(pList->At(index));
        expected.mNames.push_back(pList->At(index)->GetName());
    }
    return expected;
}

// Every name once, starting at the thread's own offset so that the threads meet everywhere; the
// number of answers that are not the entry of the name.
template <typename TList> unsigned WrongAnswers(const VExpected<TList>& expected, unsigned thread)
{
    unsigned wrong = 0;
    const std::size_t count = expected.mNames.size();
    for (std::size_t step = 0; step < count; ++step)
    {
        const std::size_t index = (step + thread * count / kThreadCount) % count;
        if (expected.mpList->Find(expected.mNames[index].c_str()) != expected.mEntries[index])
            ++wrong;
    }
    return wrong;
}

class ConcurrentLookupTest : public testing::TestWithParam<VNetworkShape>
{
protected:
    ConcurrentLookupTest() : mFunc(VResourceId("Func", "Func", ""))
    {
        ON_CALL(mBuilder, BuildBusSystemProxy(_, _)).WillByDefault(Return(&mProxy));
        ON_CALL(mBuilder, BuildDiagChannelFunc(_, _)).WillByDefault(Return(&mFunc));
    }

    NiceMock<MockBusSystemProxy> mProxy;
    NiceMock<MockDiagChannelFunc> mFunc;
    NiceMock<MockBuilder> mBuilder;
    VDirector mDirector;
};

TEST_P(ConcurrentLookupTest, ThreadsLookingUpEveryEcuAndGroupAtOnceFindEachOne)
{
    VDiagnosticTopology topology(ConfigOf(GetParam()));
    INetworkHandle* pNetwork = mDirector.BuildNetwork(topology, mBuilder);
    const VExpected<IEcuHandleContainer> ecus = ExpectedOf(pNetwork->GetEcuHandles());
    const VExpected<IFuncGroupHandleContainer> groups = ExpectedOf(pNetwork->GetFuncGroupHandles());
    ASSERT_EQ(ecus.mNames.size(), kEcuCount);
    ASSERT_EQ(groups.mNames.size(), GetParam().mGroupCount);

    std::atomic<bool> bStart(false);
    std::vector<unsigned> wrong(kThreadCount, 0);
    std::vector<std::thread> threads;
    for (unsigned thread = 0; thread < kThreadCount; ++thread)
        threads.emplace_back(
            [&, thread]
            {
                while (!bStart.load())
                    std::this_thread::yield();
                wrong[thread] = WrongAnswers(ecus, thread) + WrongAnswers(groups, thread);
            });
    bStart.store(true);
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_THAT(wrong, testing::Each(0u));
    mDirector.DestroyNetwork(pNetwork, mBuilder);
}

const VNetworkShape kShapes[] = {
    {"WithoutGroups", 0, 0},
    // Half the ECUs are members, so that joining them does not look every ECU up.
    {"WithGroups", 300, 5},
};

INSTANTIATE_TEST_SUITE_P(Networks, ConcurrentLookupTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<VNetworkShape>& shapeInfo)
                         { return std::string(shapeInfo.param.mName); });

} // namespace
