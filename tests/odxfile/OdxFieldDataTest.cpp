// ODX data in the shapes that other tools of the field write.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConfigDescCompare.h"
#include "OdxFileFixture.h"

using namespace OdxText;
using testing::HasSubstr;

namespace
{

class OdxFieldDataTest : public OdxFileTest
{
protected:
    // The entries with one more file, listed in the catalogue too.
    static VEntries WithFile(VEntries entries, const std::string& name, const std::string& text)
    {
        entries.emplace_back(name, text);
        std::vector<std::string> files;
        for (std::size_t index = 1; index < entries.size(); ++index)
            files.push_back(entries[index].first);
        entries.front().second = Catalog(files);
        return entries;
    }
};

// A data dictionary with one DOP of that ID, as layers hold them.
std::string Dictionary(const std::string& dopId, const std::string& name)
{
    return "<DIAG-DATA-DICTIONARY-SPEC><DATA-OBJECT-PROPS><DATA-OBJECT-PROP ID=\"" + dopId +
           "\"><SHORT-NAME>" + name +
           "</SHORT-NAME></DATA-OBJECT-PROP></DATA-OBJECT-PROPS></DIAG-DATA-DICTIONARY-SPEC>";
}

std::string BaseWithDictionary(const std::string& id, const std::string& parents,
                               const std::string& dopName)
{
    std::string layer = Base(id, parents);
    const std::string end = "</SHORT-NAME>";
    layer.insert(layer.find(end) + end.size(), Dictionary("DOP_Speed", dopName));
    return layer;
}

TEST_F(OdxFieldDataTest, TwoLayersOfOneFileMayHoldElementsOfOneId)
{
    const VSubnetComParamConfigColl config =
        LoadLayers(Container(Protocols(Protocol("PR", "CAN")) +
                             Bases(BaseWithDictionary("Engine", Parent("PR"), "Speed_Engine") +
                                   BaseWithDictionary("Gearbox", Parent("PR"), "Speed_Gearbox"))));

    ASSERT_EQ(config.mEcus.size(), 2u);
    EXPECT_EQ(config.mEcus[1].mId.mKey, "Gearbox");
}

TEST_F(OdxFieldDataTest, ReferenceThatTwoLayersCouldMeanIsRefusedNamingBoth)
{
    const std::string layers =
        Container(Protocols(Protocol("PR", "CAN")) +
                  Bases(BaseWithDictionary("Engine", Parent("PR"), "Speed_Engine") +
                        BaseWithDictionary("Gearbox", Parent("PR"), "Speed_Gearbox") +
                        Base("Climate", Parent("DOP_Speed"))));

    EXPECT_EQ(ErrorOfLoading(WriteOdxD(layers)),
              mDirectory.PathOf(kLayersFile) + ": " + LineOf(layers, "ID-REF=\"DOP_Speed\"") +
                  ": ID-REF \"DOP_Speed\" names elements of <BASE-VARIANT> Engine of " +
                  mDirectory.PathOf(kLayersFile) + " and <BASE-VARIANT> Gearbox of " +
                  mDirectory.PathOf(kLayersFile) +
                  "; expected an ID that one layer or file holds alone, or a DOCREF that names "
                  "one of them");
}

struct VDocRefCase
{
    const char* mpName;
    std::string mParentRef; // the base variant's, to one of the two protocols of ID "PR"
    const char* mpProtocol; // the bus system it reaches
};

void PrintTo(const VDocRefCase& docRefCase, std::ostream* pOut)
{
    *pOut << docRefCase.mpName;
}

class OdxDocRefTest : public OdxFieldDataTest, public testing::WithParamInterface<VDocRefCase>
{
};

TEST_P(OdxDocRefTest, ReferenceReachesTheElementOfItsIdInTheNearestScope)
{
    // A second file of layers with a protocol of the same ID, as a PDX of several ECUs has.
    std::string other = Container(Protocols(Protocol("PR", "CAN")));
    other.replace(other.find("<SHORT-NAME>Layers"), 18, "<SHORT-NAME>Other");
    other.replace(other.find("<SHORT-NAME>PR<"), 15, "<SHORT-NAME>PR_Other<");
    const std::string layers =
        Container(Protocols(Protocol("PR", "CAN")) +
                  Bases("<BASE-VARIANT ID=\"Engine\"><SHORT-NAME>Engine</SHORT-NAME><PARENT-REFS>" +
                        GetParam().mParentRef + "</PARENT-REFS></BASE-VARIANT>"));

    const VSubnetComParamConfigColl config =
        LoadConfigFile(WritePdx(WithFile(Entries(layers), "Other.odx-d", other)));

    EXPECT_EQ(config.mBusSystem.mKey, GetParam().mpProtocol);
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, OdxDocRefTest,
    testing::Values(
        VDocRefCase{"WithoutDocRefItsOwnFileFirst", "<PARENT-REF ID-REF=\"PR\"/>", "PR"},
        VDocRefCase{"DocRefNamesTheFile",
                    "<PARENT-REF ID-REF=\"PR\" DOCREF=\"Other\" DOCTYPE=\"CONTAINER\"/>",
                    "PR_Other"},
        VDocRefCase{"DocRefOfTypeLayerNamesTheLayer",
                    "<PARENT-REF ID-REF=\"PR\" DOCREF=\"PR_Other\" DOCTYPE=\"LAYER\"/>",
                    "PR_Other"},
        VDocRefCase{"DocRefOfTypeLayerThatNamesAFile",
                    "<PARENT-REF ID-REF=\"PR\" DOCREF=\"Other\" DOCTYPE=\"LAYER\"/>", "PR_Other"}),
    [](const testing::TestParamInfo<VDocRefCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

TEST_F(OdxFieldDataTest, DocRefThatNamesNoFileSaysSo)
{
    const std::string layers = Container(
        Protocols(Protocol("PR", "CAN")) +
        Bases("<BASE-VARIANT ID=\"Engine\"><SHORT-NAME>Engine</SHORT-NAME><PARENT-REFS>"
              "<PARENT-REF ID-REF=\"PR\" DOCREF=\"Elsewhere\" DOCTYPE=\"LAYER\"/></PARENT-REFS>"
              "</BASE-VARIANT>"));

    EXPECT_THAT(ErrorOfLoading(WriteOdxD(layers)),
                HasSubstr(LineOf(layers, "Elsewhere") +
                          ": DOCREF \"Elsewhere\" names no file or layer read; expected the "
                          "SHORT-NAME of one that holds a PROTOCOL, "));
}

struct VLinkValueCase
{
    const char* mpName;
    std::string mLinkRefs; // of the logical link
    const char* mpParam;
    const char* mpExpected;
};

void PrintTo(const VLinkValueCase& linkValueCase, std::ostream* pOut)
{
    *pOut << linkValueCase.mpName;
}

class OdxLinkValueTest : public OdxFieldDataTest, public testing::WithParamInterface<VLinkValueCase>
{
};

TEST_P(OdxLinkValueTest, LinkValueIsReadInEitherForm)
{
    const std::string info =
        VehicleInfo("<LINK-COMPARAM-REF ID-REF=\"CP_Baudrate\"><SIMPLE-VALUE>"
                    "125000</SIMPLE-VALUE></LINK-COMPARAM-REF>",
                    LogicalLink("Engine_Link", "Engine", GetParam().mLinkRefs));

    const VSubnetComParamConfigColl config = LoadConfigFile(WritePdx(Entries(TwoEcus(), info)));

    EXPECT_EQ(config.mBusSystemComParams, (std::vector<VComParam>{{"CP_Baudrate", "125000"}}));
    EXPECT_EQ(ValueOf(config.mEcus[0].mComParams, GetParam().mpParam), GetParam().mpExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, OdxLinkValueTest,
    testing::Values(
        VLinkValueCase{"SimpleValueAsInLayers",
                       "<LINK-COMPARAM-REF ID-REF=\"CP_P2Max\"><SIMPLE-VALUE>7</SIMPLE-VALUE>"
                       "</LINK-COMPARAM-REF>",
                       "CP_P2Max", "7"},
        VLinkValueCase{"ValueAsOnceWritten",
                       "<LINK-COMPARAM-REF ID-REF=\"CP_P2Max\"><VALUE>7</VALUE>"
                       "</LINK-COMPARAM-REF>",
                       "CP_P2Max", "7"},
        VLinkValueCase{"ComplexValueForATable",
                       "<LINK-COMPARAM-REF ID-REF=\"CP_UniqueRespIdTable\"><COMPLEX-VALUE>"
                       "<COMPLEX-VALUE><SIMPLE-VALUE>Link</SIMPLE-VALUE><SIMPLE-VALUE>2030"
                       "</SIMPLE-VALUE></COMPLEX-VALUE></COMPLEX-VALUE></LINK-COMPARAM-REF>",
                       "CP_UniqueRespIdTable",
                       "{CP_ECULayerShortName=Link,CP_CanRespUSDTId=2030,"
                       "CP_CanRespUUDTId=4294967295}"}),
    [](const testing::TestParamInfo<VLinkValueCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

TEST_F(OdxFieldDataTest, ReferenceWithoutAValueNamesWhatItFoundInstead)
{
    const std::string described = "<COMPARAM-REF ID-REF=\"CP_P2Max\"><DESC><p>slow</p></DESC>"
                                  "<PROTOCOL-SNREF SHORT-NAME=\"PR\"/></COMPARAM-REF>";
    const std::string empty = "<LINK-COMPARAM-REF ID-REF=\"CP_P2Max\"/>";

    EXPECT_THAT(ErrorOfLoading(WriteOdxD(Container(Protocols(Protocol("PR", "CAN", described)) +
                                                   Bases(Base("Engine", Parent("PR")))))),
                HasSubstr(": <COMPARAM-REF> for CP_P2Max without a value: found only <DESC>, "
                          "<PROTOCOL-SNREF>; expected a SIMPLE-VALUE"));
    const std::string info = VehicleInfo("", LogicalLink("Link", "Engine", empty));
    EXPECT_THAT(ErrorOfLoading(WritePdx(Entries(TwoEcus(), info))),
                HasSubstr("Info.odx-v: " + LineOf(info, "<LINK-COMPARAM-REF ID-REF") +
                          ": <LINK-COMPARAM-REF> for CP_P2Max without a value: found no element "
                          "in it; expected a SIMPLE-VALUE"));
}

} // namespace
