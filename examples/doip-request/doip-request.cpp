// Sets the DoIP network of a configuration file up, sends one UDS request to an ECU through its
// handle's channel, prints the responses and tears the network down again.
// Usage: doip-request CONFIG_FILE ECU HEXBYTES [HOST:PORT]
// Exit codes, as harwickctl request's: 0 positive responses, or none to a request that suppresses
// them; 1 a negative response, no response, or a failure; 2 bad usage or an unknown ECU.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "ConfigFile/VConfigFile.h"
#include "DiagCom/IDiagComManager.h"
#include "HarwickManager/DoIpBuilder.h"
#include "HarwickManager/IDirector.h"
#include "HarwickManager/IEcuHandle.h"
#include "HarwickManager/IEcuHandleContainer.h"
#include "Request/IDiagRequestChannel.h"
#include "Request/UdsMessages.h"
#include "Request/VRequestError.h"
#include "Topology/VHarwickConfigBuilder.h"

namespace
{

// "22F190" to {0x22, 0xF1, 0x90}; empty for anything but pairs of hex digits.
std::vector<unsigned char> ParseHex(const std::string& text)
{
    std::vector<unsigned char> bytes;
    if (text.size() % 2 != 0 || text.find_first_not_of("0123456789abcdefABCDEF") != text.npos)
        return bytes;
    for (std::size_t index = 0; index < text.size(); index += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoul(text.substr(index, 2), nullptr, 16)));
    return bytes;
}

// Prints each response and returns the exit code. A failed request leaves the network as it
// was, to be torn down.
int SendRequest(HarwickManager::INetworkHandle& network, const char* ecuName,
                const std::vector<unsigned char>& bytes)
{
    HarwickManager::IEcuHandle* pEcu = network.GetEcuHandles()->Find(ecuName);
    if (!pEcu)
    {
        std::cerr << "doip-request: no ECU named " << ecuName << '\n';
        return 2;
    }
    // The manager's channels take requests beside their table of the managers' contract.
    auto* pChannel = dynamic_cast<IDiagRequestChannel*>(pEcu->GetDiagChannelPhys());
    if (!pChannel)
    {
        std::cerr << "doip-request: the channel of " << ecuName << " takes no requests\n";
        return 1;
    }
    try
    {
        // 0: wait as long as the ECU's CP_P2Max (and P2* after a response pending) allows. An
        // ECU that does not answer throws; no response at all is the answer to a request that
        // suppresses its positive response.
        const std::vector<VDiagResponse> responses = pChannel->Request(bytes, 0);
        int status = 0;
        for (const VDiagResponse& response : responses)
        {
            std::cout << response.mEcu << ": " << Uds::ToHex(response.mBytes);
            if (Uds::IsNegativeResponse(response.mBytes))
            {
                const unsigned code = Uds::NegativeResponseCode(response.mBytes);
                char hexCode[8];
                std::snprintf(hexCode, sizeof hexCode, "0x%02X", code);
                std::cout << " (negative response " << hexCode << ' '
                          << Uds::NegativeResponseName(static_cast<unsigned char>(code)) << ')';
                status = 1;
            }
            std::cout << '\n';
        }
        return status;
    }
    catch (const VRequestError& error) // a timeout, a lost connection, ...: no response
    {
        std::cerr << "doip-request: " << error.what() << '\n';
        return 1;
    }
}

// Gives an object of the topology library back however main is left.
template <typename T> class VTopologyPart
{
public:
    explicit VTopologyPart(T* pPart) : mpPart(pPart) {}
    ~VTopologyPart() { VHarwickConfigBuilder::Destroy(mpPart); }
    VTopologyPart(const VTopologyPart&) = delete;
    VTopologyPart& operator=(const VTopologyPart&) = delete;

    T& operator*() const { return *mpPart; }
    T* Get() const { return mpPart; }

private:
    T* mpPart;
};

} // namespace

int main(int argc, char** argv)
{
    const std::vector<unsigned char> bytes =
        argc >= 4 ? ParseHex(argv[3]) : std::vector<unsigned char>();
    if (argc < 4 || argc > 5 || bytes.empty())
    {
        std::cerr << "usage: doip-request CONFIG_FILE ECU HEXBYTES [HOST:PORT]\n";
        return 2;
    }
    try
    {
        const VSubnetComParamConfigColl config = LoadConfigFile(argv[1]);
        const VTopologyPart<IComParamProvider> provider(
            VHarwickConfigBuilder::CreateComParamProvider(config));
        const VTopologyPart<IDiagnosticTopology> topology(VHarwickConfigBuilder::CreateDiagTopology(
            config, VHarwickConfigBuilder::eDiagnosticTopology));
        // Without HOST:PORT, the gateway is the configuration's DoIpGateway. The builder unloads
        // the DoIP module when it is destroyed, so it outlives the network.
        HarwickManager::VDoIpBuilder builder(*IDiagComManager::Instance(),
                                             argc == 5 ? argv[4] : nullptr);
        HarwickManager::IDirector& director = *HarwickManager::IDirector::Instance();
        // A failed build gives back what it made, and throws.
        HarwickManager::INetworkHandle* pNetwork = director.BuildNetwork(*topology, builder);
        pNetwork->SetComParamProvider(provider.Get());
        int status = 1;
        try
        {
            // Connects to the gateway and activates routing.
            pNetwork->GetBusSystemProxy()->Start();
            status = SendRequest(*pNetwork, argv[2], bytes);
            pNetwork->GetBusSystemProxy()->Stop();
        }
        catch (const std::exception& failure)
        {
            std::cerr << "doip-request: " << failure.what() << '\n';
        }
        director.DestroyNetwork(pNetwork, builder);
        return status;
    }
    catch (const std::exception& failure) // VFatalException, VConfigFileError, ...
    {
        std::cerr << "doip-request: " << failure.what() << '\n';
        return 1;
    }
}
