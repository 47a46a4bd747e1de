/* A C host of the C interface: sets the network of a configuration file up, prints every ECU
   with its physical request identifier and closes the network again.
   Usage: list-ecus CONFIG_FILE. Exit codes: 0 done, 1 the file or the network failed, 2 bad
   usage. */
#include <stdio.h>

#include "HarwickManagerC/HarwickManagerC.h"

static int Fail(void)
{
    fprintf(stderr, "list-ecus: %s\n", harwick_last_error());
    return 1;
}

static int PrintEcu(const harwick_network* network, size_t index)
{
    const harwick_ecu* ecu = NULL;
    const harwick_resource* channel = NULL;
    const char* name = NULL;
    const char* canId = NULL;
    if (harwick_network_ecu_at(network, index, &ecu) != HARWICK_OK ||
        harwick_ecu_name(ecu, &name) != HARWICK_OK ||
        harwick_ecu_channel(ecu, &channel) != HARWICK_OK)
        return 0;
    /* An ECU on another bus than CAN has no CAN identifier. */
    if (harwick_resource_find_com_param(channel, "CP_CanPhysReqId", &canId) != HARWICK_OK)
        canId = "-";
    printf("ECU %s: CP_CanPhysReqId=%s\n", name, canId);
    return 1;
}

int main(int argc, char** argv)
{
    harwick_network* network = NULL;
    size_t count = 0;
    size_t index;
    int bPrinted = 1;
    if (argc != 2)
    {
        fprintf(stderr, "usage: list-ecus CONFIG_FILE\n");
        return 2;
    }
    /* No options: the RTE builder and the sample com modules of the installed tree. */
    if (harwick_network_open(argv[1], NULL, &network) != HARWICK_OK)
        return Fail();
    if (harwick_network_ecu_count(network, &count) != HARWICK_OK)
        bPrinted = 0;
    for (index = 0; bPrinted && index < count; ++index)
        bPrinted = PrintEcu(network, index);
    if (!bPrinted)
    {
        fprintf(stderr, "list-ecus: %s\n", harwick_last_error());
        harwick_network_close(network);
        return 1;
    }
    return harwick_network_close(network) == HARWICK_OK ? 0 : Fail();
}
