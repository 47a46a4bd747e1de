/* The C interface used from C: one program, one case per run, each case a ctest test. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "HarwickManagerC/HarwickManagerC.h"

/* Raised by CHECK and turned into the exit code by main. It is never reset, which is enough
   because a process runs a single case. */
static int gFailures = 0;

/* Reports a failed condition and carries on, so one run can show several failures. Because it does
   not leave the function, a case has to return by itself when a handle it needs is null. The
   condition is evaluated before harwick_last_error is read, so the message printed belongs to the
   call that was checked. The do-while makes the macro one statement, usable after an if without
   braces. */
#define CHECK(condition)                                                                           \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            fprintf(stderr, "%s:%d: CHECK failed: %s (last error: \"%s\")\n", __FILE__, __LINE__,  \
                    #condition, harwick_last_error());                                             \
            ++gFailures;                                                                           \
        }                                                                                          \
    } while (0)

/* The call is evaluated once, so calls that open, close or set something can be passed directly. */
#define CHECK_STATUS(expected, call) CHECK((call) == (expected))
/* A null text counts as a failure and never reaches strcmp. The actual text is evaluated twice, so
   pass only expressions that may be repeated, such as a variable or a reading call like
   ResourceKey. */
#define CHECK_TEXT(expected, actual) CHECK((actual) != NULL && strcmp((expected), (actual)) == 0)
/* Takes the part first and the full text second, the other way round from strstr. It too evaluates
   the text twice. */
#define CHECK_CONTAINS(part, actual) CHECK((actual) != NULL && strstr((actual), (part)) != NULL)

/* Returns a buffer that the next call overwrites, so use the path at once and do not hold two of
   them. A path longer than 1023 characters is cut off by snprintf. */
static const char* Example(const char* name)
{
    static char path[1024];
    snprintf(path, sizeof path, "%s/%s", HARWICK_EXAMPLES_DIRECTORY, name);
    return path;
}

/* The starting point for the options in this program. Clearing the whole struct leaves the fields
   not set here null, which means not given; callers then change single fields. */
static harwick_options RteOptions(void)
{
    harwick_options options;
    memset(&options, 0, sizeof options);
    options.builder = HARWICK_BUILDER_RTE;
    return options;
}

/* Either argument may be null to leave that field out. A null application name is used on purpose
   in a case that expects the open to be refused. */
static harwick_options FlexRayOptions(const char* applName, const char* moduleDirectory)
{
    harwick_options options = RteOptions();
    options.builder = HARWICK_BUILDER_FLEXRAY;
    options.appl_name = applName;
    options.module_directory = moduleDirectory;
    return options;
}

/* Gives null if the call fails, which CHECK_TEXT then reports as a second failure instead of
   crashing. The text is the library's and is not freed here. */
static const char* ResourceKey(const harwick_resource* resource)
{
    const char* key = NULL;
    CHECK_STATUS(HARWICK_OK, harwick_resource_id(resource, &key, NULL, NULL));
    return key;
}

/* The value is returned as text and compared as text: "0x7E0" and "2016" would be different values
   here. It is null when the parameter is not found. */
static const char* ComParam(const harwick_resource* resource, const char* name)
{
    const char* value = NULL;
    CHECK_STATUS(HARWICK_OK, harwick_resource_find_com_param(resource, name, &value));
    return value;
}

/* Checks one link by position, so the callers also fix the order of the links. The kind is what
   the target is to its ECU, such as transmitter or receiver, and the key is the target's name. */
static void CheckLink(const harwick_resource* resource, size_t index, const char* kind,
                      const char* key)
{
    const char* linkKind = NULL;
    const char* linkKey = NULL;
    CHECK_STATUS(HARWICK_OK, harwick_resource_link_at(resource, index, &linkKind, &linkKey));
    CHECK_TEXT(kind, linkKind);
    CHECK_TEXT(key, linkKey);
}

static void CheckBusSystem(const harwick_network* network)
{
    const harwick_resource* busSystem = NULL;
    const char* module = NULL;
    /* Starts at 1 because the expected count is 0; a call that succeeded without storing anything
       would otherwise pass. */
    size_t links = 1;
    CHECK_STATUS(HARWICK_OK, harwick_network_bus_system(network, &busSystem));
    /* The expected values here and in the next two functions are those of vehicle.json, so a
       change to that example has to be followed here. */
    CHECK_TEXT("Vehicle_CAN", ResourceKey(busSystem));
    CHECK_STATUS(HARWICK_OK, harwick_resource_module(busSystem, &module));
    CHECK_TEXT("Quern050", module);
    CHECK_TEXT("500000", ComParam(busSystem, "CP_Baudrate"));
    CHECK_STATUS(HARWICK_OK, harwick_resource_link_count(busSystem, &links));
    CHECK(links == 0);
}

/* Walks from the network to one ECU, then to its channel, transmitter and receivers, comparing
   each with the configuration. The variables name and type are reused along the way, so each check
   must directly follow the call that filled them. */
static void CheckEngineControl(const harwick_network* network)
{
    const harwick_ecu* first = NULL;
    const harwick_ecu* engine = NULL;
    const harwick_resource* channel = NULL;
    const harwick_resource* resource = NULL;
    const char* name = NULL;
    const char* type = NULL;
    const char* role = NULL;
    const char* module = NULL;
    size_t count = 0;
    int made = 0;

    CHECK_STATUS(HARWICK_OK, harwick_network_ecu_at(network, 0, &first));
    CHECK_STATUS(HARWICK_OK, harwick_network_find_ecu(network, "EngineControl", &engine));
    /* Looking up by index and by name gives the same pointer, so handles can be compared to tell
       whether two ECUs are the same. */
    CHECK(first == engine);
    CHECK_STATUS(HARWICK_OK, harwick_ecu_name(engine, &name));
    CHECK_TEXT("EngineControl", name);

    CHECK_STATUS(HARWICK_OK, harwick_ecu_channel(engine, &channel));
    /* Outputs that are not wanted may be null, here the role. */
    CHECK_STATUS(HARWICK_OK, harwick_resource_id(channel, &name, &type, NULL));
    CHECK_TEXT("EngineControl_Phys", name);
    CHECK_TEXT("Phys", type);
    CHECK_STATUS(HARWICK_OK, harwick_resource_module(channel, &module));
    /* A channel has no module of its own, and that is reported as an empty string, not as null. */
    CHECK_TEXT("", module);
    CHECK_STATUS(HARWICK_OK, harwick_resource_link_count(channel, &count));
    CHECK(count == 3);
    CheckLink(channel, 0, "transmitter", "EngineControl_Tx");
    CheckLink(channel, 1, "receiver", "EngineControl_Rx");
    CheckLink(channel, 2, "receiver", "EngineControl_Uudt");
    CHECK_STATUS(HARWICK_OK, harwick_resource_com_param_count(channel, &count));
    CHECK(count == 5);
    /* The second output is the parameter's value, so the variable type holds "0x7E0" here and not
       a resource type. */
    CHECK_STATUS(HARWICK_OK, harwick_resource_com_param_at(channel, 0, &name, &type));
    CHECK_TEXT("CP_CanPhysReqId", name);
    CHECK_TEXT("0x7E0", type);
    CHECK_TEXT("0x5E8", ComParam(channel, "CP_CanRespUUDTId"));

    CHECK_STATUS(HARWICK_OK, harwick_ecu_transmitter_count(engine, &count));
    CHECK(count == 1);
    CHECK_STATUS(HARWICK_OK, harwick_ecu_transmitter_at(engine, 0, &resource));
    CHECK_STATUS(HARWICK_OK, harwick_resource_id(resource, &name, &type, &role));
    CHECK_TEXT("EngineControl_Tx", name);
    CHECK_TEXT("IsoTp", type);
    CHECK_STATUS(HARWICK_OK, harwick_resource_module(resource, &module));
    CHECK_TEXT("Quern050", module);
    /* The result is an int used as a flag. It starts at 0, so the check for 1 shows that the call
       stored it. */
    CHECK_STATUS(HARWICK_OK, harwick_resource_is_made(resource, &made));
    CHECK(made == 1);

    CHECK_STATUS(HARWICK_OK, harwick_ecu_receiver_count(engine, &count));
    CHECK(count == 2);
    CHECK_STATUS(HARWICK_OK, harwick_ecu_receiver_at(engine, 0, &resource));
    CHECK_TEXT("EngineControl_Rx", ResourceKey(resource));
    /* The receiver has a link of its own to the transmitter, besides the links by which the
       channel reaches both. */
    CheckLink(resource, 0, "transmitter", "EngineControl_Tx");
    CHECK_STATUS(HARWICK_OK, harwick_ecu_receiver_at(engine, 1, &resource));
    /* The second receiver differs from the first in type and role: it is a plain Can resource with
       the role Uudt. */
    CHECK_STATUS(HARWICK_OK, harwick_resource_id(resource, &name, &type, &role));
    CHECK_TEXT("Can", type);
    CHECK_TEXT("Uudt", role);
}

/* Does for a functional group what CheckEngineControl does for an ECU, with the group's own set of
   calls, and then checks that its members are ECUs of the same network. */
static void CheckEmissions(const harwick_network* network)
{
    const harwick_func_group* first = NULL;
    const harwick_func_group* group = NULL;
    const harwick_ecu* member = NULL;
    const harwick_ecu* transmission = NULL;
    const harwick_resource* channel = NULL;
    const harwick_resource* transmitter = NULL;
    const char* name = NULL;
    size_t count = 0;

    CHECK_STATUS(HARWICK_OK, harwick_network_func_group_count(network, &count));
    CHECK(count == 2);
    CHECK_STATUS(HARWICK_OK, harwick_network_func_group_at(network, 0, &first));
    CHECK_STATUS(HARWICK_OK, harwick_network_find_func_group(network, "Emissions", &group));
    CHECK(first == group);
    CHECK_STATUS(HARWICK_OK, harwick_func_group_name(group, &name));
    CHECK_TEXT("Emissions", name);
    CHECK_STATUS(HARWICK_OK, harwick_func_group_channel(group, &channel));
    CHECK_TEXT("Emissions_Func", ResourceKey(channel));
    CHECK_TEXT("0x7DF", ComParam(channel, "CP_CanFuncReqId"));
    CheckLink(channel, 0, "transmitter", "Emissions_Tx");
    CHECK_STATUS(HARWICK_OK, harwick_func_group_transmitter_count(group, &count));
    CHECK(count == 1);
    CHECK_STATUS(HARWICK_OK, harwick_func_group_transmitter_at(group, 0, &transmitter));
    CHECK_TEXT("Emissions_Tx", ResourceKey(transmitter));

    CHECK_STATUS(HARWICK_OK, harwick_func_group_member_count(group, &count));
    CHECK(count == 2);
    /* The second member, at index 1, has to be the very handle that a search by name finds: a
       group refers to the network's ECUs and holds no copies of them. */
    CHECK_STATUS(HARWICK_OK, harwick_func_group_member_at(group, 1, &member));
    CHECK_STATUS(HARWICK_OK, harwick_network_find_ecu(network, "Transmission", &transmission));
    CHECK(member == transmission);
}

static void OpensTheVehicleAndReadsItsNetwork(void)
{
    harwick_network* network = NULL;
    size_t count = 0;
    CHECK_STATUS(HARWICK_OK, harwick_network_open(Example("vehicle.json"), NULL, &network));
    /* A call that succeeds clears the last error to an empty string, so it never reads as null
       here. */
    CHECK_TEXT("", harwick_last_error());
    /* Every check below needs the network; without one the failure is already counted. */
    if (!network)
        return;
    CheckBusSystem(network);
    CHECK_STATUS(HARWICK_OK, harwick_network_ecu_count(network, &count));
    /* The error text "index 10 of 10" in ReadingCallsRefuseWhatIsNotThere depends on this same
       number. */
    CHECK(count == 10);
    CheckEngineControl(network);
    CheckEmissions(network);
    /* The ECU, group and resource handles came from this network, so closing it comes after the
       last use of them. */
    CHECK_STATUS(HARWICK_OK, harwick_network_close(network));
}

static void OpensTheFlexRayExampleWithTheFlexRayBuilder(void)
{
    harwick_network* network = NULL;
    /* No module directory is given, so the modules are the sample ones. */
    const harwick_options options = FlexRayOptions("Tester", NULL);
    const harwick_resource* busSystem = NULL;
    const harwick_ecu* steering = NULL;
    const harwick_resource* transmitter = NULL;
    const char* module = NULL;
    CHECK_STATUS(HARWICK_OK, harwick_network_open(Example("flexray.json"), &options, &network));
    if (!network)
        return;
    CHECK_STATUS(HARWICK_OK, harwick_network_bus_system(network, &busSystem));
    CHECK_TEXT("Chassis_FlexRay", ResourceKey(busSystem));
    CHECK_STATUS(HARWICK_OK, harwick_resource_module(busSystem, &module));
    CHECK_TEXT("SkerryModule050", module);
    CHECK_STATUS(HARWICK_OK, harwick_network_find_ecu(network, "SteeringControl", &steering));
    CHECK_STATUS(HARWICK_OK, harwick_ecu_transmitter_at(steering, 0, &transmitter));
    /* Here the transmitter links to the receiver; in the CAN example it is the receiver that links
       to the transmitter. */
    CheckLink(transmitter, 0, "receiver", "SteeringControl_Rx");
    CHECK_STATUS(HARWICK_OK, harwick_network_close(network));
}

/* Without a builder named, the configuration's types choose it: the FlexRay builder here, which
   takes no application name as "". */
static void TheConfigurationsTypesChooseTheBuilder(void)
{
    harwick_network* network = NULL;
    const harwick_resource* busSystem = NULL;
    const char* module = NULL;
    /* Null options, not just options without a builder, so everything has to come from the
       configuration. */
    CHECK_STATUS(HARWICK_OK, harwick_network_open(Example("flexray.json"), NULL, &network));
    if (!network)
        return;
    CHECK_STATUS(HARWICK_OK, harwick_network_bus_system(network, &busSystem));
    CHECK_STATUS(HARWICK_OK, harwick_resource_module(busSystem, &module));
    /* The same module as when the FlexRay builder is named, which shows that the same builder was
       chosen. */
    CHECK_TEXT("SkerryModule050", module);
    CHECK_STATUS(HARWICK_OK, harwick_network_close(network));
}

/* A failed open leaves the caller's pointer alone and nothing open; closing that is a no-op. */
static void CheckOpenFails(harwick_status expected, const char* path,
                           const harwick_options* options, const char* messagePart)
{
    harwick_network* network = NULL;
    CHECK_STATUS(expected, harwick_network_open(path, options, &network));
    /* Checked before the close below, because that call succeeds and so replaces the message with
       an empty string. */
    CHECK_CONTAINS(messagePart, harwick_last_error());
    CHECK(network == NULL);
    /* Since network is still null, this shows that a caller can close after a failed open without
       asking whether it worked. */
    CHECK_STATUS(HARWICK_OK, harwick_network_close(network));
    CHECK_TEXT("", harwick_last_error());
}

/* Goes from wrong arguments, through configurations that cannot be used, to modules that cannot be
   loaded, and checks the status and the message for each. Every set of options is wrong in one
   respect only, so the message can be traced to it. */
static void FailedOpensSayWhyAndLeaveNothingOpen(void)
{
    const harwick_options flexRayWithoutName = FlexRayOptions(NULL, NULL);
    /* This directory exists but has no modules in it. The open therefore gets past the check of
       the directory and fails later, when the first module is loaded. */
    const harwick_options flexRayWithoutModules =
        FlexRayOptions("Tester", HARWICK_EXAMPLES_DIRECTORY);
    harwick_options rteWithName = RteOptions();
    harwick_options chosenWithName = RteOptions();
    harwick_options unknownBuilder = RteOptions();
    harwick_options missingModules = RteOptions();
    harwick_network* network = NULL;
    rteWithName.appl_name = "Tester";
    /* Naming no builder but giving an application name is refused only after the types have chosen
       one, so the message adds which it was. */
    chosenWithName.builder = HARWICK_BUILDER_CHOSEN;
    chosenWithName.appl_name = "Tester";
    /* A number that is not one of the builders; the message repeats it. */
    unknownBuilder.builder = 7;
    missingModules.module_directory = "/no/such/modules";

    CheckOpenFails(HARWICK_ERROR_INVALID_ARGUMENT, NULL, NULL,
                   "harwick_network_open: config_path is null");
    /* Called directly, because CheckOpenFails always passes a place for the network and this case
       is about passing none. */
    CHECK_STATUS(HARWICK_ERROR_INVALID_ARGUMENT,
                 harwick_network_open(Example("vehicle.json"), NULL, NULL));
    CHECK_TEXT("harwick_network_open: out is null", harwick_last_error());
    CheckOpenFails(HARWICK_ERROR_INVALID_ARGUMENT, Example("flexray.json"), &flexRayWithoutName,
                   "harwick_network_open: appl_name is required with HARWICK_BUILDER_FLEXRAY");
    CheckOpenFails(HARWICK_ERROR_INVALID_ARGUMENT, Example("vehicle.json"), &rteWithName,
                   "harwick_network_open: appl_name is only for HARWICK_BUILDER_FLEXRAY");
    CheckOpenFails(HARWICK_ERROR_INVALID_ARGUMENT, Example("vehicle.json"), &chosenWithName,
                   "harwick_network_open: appl_name is only for HARWICK_BUILDER_FLEXRAY; the "
                   "configuration's types chose the rte builder");
    CheckOpenFails(HARWICK_ERROR_INVALID_ARGUMENT, Example("vehicle.json"), &unknownBuilder,
                   "unknown builder 7");
    /* The position of the mistake is part of the expected text, so editing malformed.json can
       break this check. */
    CheckOpenFails(HARWICK_ERROR_CONFIG, Example("broken/malformed.json"), NULL,
                   "broken/malformed.json: line 4, column 77: malformed JSON");
    /* The JSON is well formed but the first ECU is incomplete. The message points to it by its
       path in the document, "/ecus/0", with indexes counted from 0. */
    CheckOpenFails(HARWICK_ERROR_CONFIG, Example("broken/missing-channel.json"), NULL, "/ecus/0");
    CheckOpenFails(HARWICK_ERROR_CONFIG, Example("no-such-file.json"), NULL,
                   "no-such-file.json: cannot be opened: No such file or directory");
    /* A directory that does not exist has a status of its own, HARWICK_ERROR_MODULES, while a
       module missing from an existing directory makes the set-up of the network fail with
       HARWICK_ERROR_NETWORK. */
    CheckOpenFails(HARWICK_ERROR_MODULES, Example("vehicle.json"), &missingModules,
                   "module directory does not exist: /no/such/modules");
    /* The FlexRay builder loads its network module before the director makes a network. */
    CheckOpenFails(HARWICK_ERROR_NETWORK, Example("flexray.json"), &flexRayWithoutModules,
                   "set-up failed: SkerryModule could not be loaded; Com module "
                   "SkerryModule050.dll could not be loaded from ");

    /* The last error belongs to the last call only. */
    CHECK_STATUS(HARWICK_OK, harwick_network_open(Example("vehicle.json"), NULL, &network));
    CHECK_TEXT("", harwick_last_error());
    CHECK_STATUS(HARWICK_OK, harwick_network_close(network));
}

/* The limit holds from the next open on; 0 is the default again. */
static void AConfigurationLongerThanTheLimitIsRefused(void)
{
    harwick_network* network = NULL;
    /* Set for the library and not for one network, so it would also stop the later open of the
       same file if it were not put back. */
    CHECK_STATUS(HARWICK_OK, harwick_set_config_size_limit(100));
    /* The expected part starts after the number of bytes, so the example can grow or shrink
       without breaking the check. */
    CheckOpenFails(HARWICK_ERROR_CONFIG, Example("vehicle.json"), NULL,
                   " bytes long, longer than 100 bytes, the limit for a JSON configuration");
    CHECK_STATUS(HARWICK_OK, harwick_set_config_size_limit(0));
    /* The same file opens again, so it was the limit and nothing else that refused it. */
    CHECK_STATUS(HARWICK_OK, harwick_network_open(Example("vehicle.json"), NULL, &network));
    CHECK_STATUS(HARWICK_OK, harwick_network_close(network));
}

/* The library's own cause reaches the caller, with the link the configuration check traces it to;
   the network the director could not finish is given back, so nothing leaks. */
static void DirectorFailureGivesTheLibrarysCause(void)
{
    /* The file can be read and its fault shows only when resources are connected, so the status is
       HARWICK_ERROR_NETWORK and not HARWICK_ERROR_CONFIG. The path in the message leads to the
       second ECU's first link. */
    CheckOpenFails(HARWICK_ERROR_NETWORK, Example("problems/foreign-link.json"), NULL,
                   "set-up failed: Network construction failed (cause: Director could not "
                   "inter-connect resource.); the configuration check finds "
                   "/ecus/1/links/0/target: ECU Gearbox: link Gearbox_Phys -> Engine_Tx: target "
                   "Engine_Tx is a transmitter of ECU Engine, not a resource of ECU Gearbox");
}

/* Three groups of refusals: an index past the end, a name that is not there, and a null argument.
   Each has its own status, and the order matters a little: the ECU and channel fetched in the
   first group are used again in the second. */
static void ReadingCallsRefuseWhatIsNotThere(void)
{
    harwick_network* network = NULL;
    const harwick_ecu* ecu = NULL;
    /* Passed only to lookups that must fail, so it can be checked for null after them. The
       variable ecu cannot serve for this, as a successful lookup fills it. */
    const harwick_ecu* unchanged = NULL;
    const harwick_func_group* group = NULL;
    const harwick_resource* channel = NULL;
    const char* value = NULL;
    size_t count = 0;
    CHECK_STATUS(HARWICK_OK, harwick_network_open(Example("vehicle.json"), NULL, &network));
    if (!network)
        return;
    CHECK_STATUS(HARWICK_OK, harwick_network_ecu_count(network, &count));

    /* The count is itself the first index past the end: with 10 ECUs the last valid index is 9. */
    CHECK_STATUS(HARWICK_ERROR_OUT_OF_RANGE, harwick_network_ecu_at(network, count, &unchanged));
    CHECK_TEXT("harwick_network_ecu_at: index 10 of 10", harwick_last_error());
    CHECK(unchanged == NULL);
    /* The example has two functional groups, at 0 and 1. */
    CHECK_STATUS(HARWICK_ERROR_OUT_OF_RANGE, harwick_network_func_group_at(network, 2, &group));
    CHECK_STATUS(HARWICK_OK, harwick_network_find_ecu(network, "Airbag", &ecu));
    CHECK_STATUS(HARWICK_ERROR_OUT_OF_RANGE, harwick_ecu_receiver_at(ecu, 99, &channel));
    CHECK_STATUS(HARWICK_OK, harwick_ecu_channel(ecu, &channel));
    /* The index is refused even though neither output is asked for. */
    CHECK_STATUS(HARWICK_ERROR_OUT_OF_RANGE, harwick_resource_link_at(channel, 99, NULL, NULL));
    CHECK_STATUS(HARWICK_ERROR_OUT_OF_RANGE,
                 harwick_resource_com_param_at(channel, 99, NULL, NULL));

    CHECK_STATUS(HARWICK_ERROR_NOT_FOUND, harwick_network_find_ecu(network, "Nowhere", &unchanged));
    CHECK_TEXT("no ECU named Nowhere", harwick_last_error());
    CHECK(unchanged == NULL);
    CHECK_STATUS(HARWICK_ERROR_NOT_FOUND,
                 harwick_network_find_func_group(network, "Nowhere", &group));
    CHECK_TEXT("no functional group named Nowhere", harwick_last_error());
    CHECK_STATUS(HARWICK_ERROR_NOT_FOUND,
                 harwick_resource_find_com_param(channel, "Nothing", &value));
    CHECK_TEXT("no communication parameter named Nothing", harwick_last_error());
    /* A misspelled name gets the closest ones. */
    CHECK_STATUS(HARWICK_ERROR_NOT_FOUND, harwick_network_find_ecu(network, "Airbagg", &unchanged));
    CHECK_TEXT("no ECU named Airbagg; did you mean Airbag?", harwick_last_error());
    CHECK_STATUS(HARWICK_ERROR_NOT_FOUND,
                 harwick_network_find_func_group(network, "Emission", &group));
    CHECK_TEXT("no functional group named Emission; did you mean Emissions?", harwick_last_error());
    /* Only the case of the last letter differs. Names are compared exactly, so this is not found,
       but it is close enough to be suggested. */
    CHECK_STATUS(HARWICK_ERROR_NOT_FOUND,
                 harwick_resource_find_com_param(channel, "CP_CanPhysReqID", &value));
    CHECK_TEXT("no communication parameter named CP_CanPhysReqID; did you mean CP_CanPhysReqId?",
               harwick_last_error());

    /* A null name is a mistake of the caller and not a name that is missing, so the status differs
       and the message names the function and the argument. */
    CHECK_STATUS(HARWICK_ERROR_INVALID_ARGUMENT, harwick_network_find_ecu(network, NULL, &ecu));
    CHECK_TEXT("harwick_network_find_ecu: name is null", harwick_last_error());
    CHECK_STATUS(HARWICK_ERROR_INVALID_ARGUMENT, harwick_ecu_name(NULL, &value));
    CHECK_TEXT("harwick_ecu_name: handle is null", harwick_last_error());
    CHECK_STATUS(HARWICK_ERROR_INVALID_ARGUMENT, harwick_network_ecu_count(network, NULL));
    CHECK_TEXT("harwick_network_ecu_count: out is null", harwick_last_error());
    CHECK_STATUS(HARWICK_ERROR_INVALID_ARGUMENT, harwick_resource_id(NULL, &value, NULL, NULL));
    CHECK_STATUS(HARWICK_OK, harwick_network_close(network));
}

/* Each of the 25 rounds has one open that succeeds and one that fails, since both must give back
   what they took. The checks see only the statuses: something left behind shows if it disturbs a
   later round, or to a leak checker running over the program. */
static void OpenAndCloseRepeatedlyLeaveNothingBehind(void)
{
    int round;
    for (round = 0; round < 25; ++round)
    {
        harwick_network* network = NULL;
        CHECK_STATUS(HARWICK_OK, harwick_network_open(Example("vehicle.json"), NULL, &network));
        CHECK_STATUS(HARWICK_OK, harwick_network_close(network));
        CHECK_STATUS(HARWICK_ERROR_CONFIG,
                     harwick_network_open(Example("broken/wrong-kind.json"), NULL, &network));
    }
}

static void TwoNetworksMayBeOpenAtOnce(void)
{
    /* An empty application name is accepted, while a null one is refused when the FlexRay builder
       is named. */
    const harwick_options flexRay = FlexRayOptions("", NULL);
    harwick_network* vehicle = NULL;
    harwick_network* chassis = NULL;
    const harwick_ecu* ecu = NULL;
    CHECK_STATUS(HARWICK_OK, harwick_network_open(Example("vehicle.json"), NULL, &vehicle));
    CHECK_STATUS(HARWICK_OK, harwick_network_open(Example("flexray.json"), &flexRay, &chassis));
    /* The network opened first is closed first, and the lookup after it shows that the other one
       does not depend on it. */
    CHECK_STATUS(HARWICK_OK, harwick_network_close(vehicle));
    CHECK_STATUS(HARWICK_OK, harwick_network_find_ecu(chassis, "DamperControl", &ecu));
    CHECK_STATUS(HARWICK_OK, harwick_network_close(chassis));
}

/* What the trace callback notes down for the case to check afterwards. The library passes it back
   as the context pointer, so no global is needed. */
struct VTraceSeen
{
    int mRecords;
    int mStarted;
    harwick_status mOpenInside;
    /* A copy, because the library's last error changes with the next call and the case reads this
       only after the outer open and close have finished. */
    char mOpenInsideError[256];
};

/* Counts every record and, at the one that announces the start of communication, checks its fields
   and tries to open a second network from inside the callback. The outcome is only stored here;
   the case judges it once the outer calls are done. */
static void RecordTrace(void* context, const char* file, unsigned long line, unsigned long mask,
                        int level, const char* text)
{
    struct VTraceSeen* pSeen = (struct VTraceSeen*)context;
    harwick_network* network = NULL;
    ++pSeen->mRecords;
    /* Compared with the whole text, so rewording that trace message would leave mStarted at 0 and
       fail the case. */
    if (strcmp(text, "NetworkConstructor - initializing communication started ...") != 0)
        return;
    ++pSeen->mStarted;
    CHECK_CONTAINS("DefaultNetworkConstructor", file);
    CHECK(line > 0);
    CHECK(mask == 0x80000000UL);
    CHECK(level == 2);
    /* The path is a literal and does not come from Example, whose single buffer holds the path of
       the open that is still running. */
    pSeen->mOpenInside =
        harwick_network_open(HARWICK_EXAMPLES_DIRECTORY "/vehicle.json", NULL, &network);
    snprintf(pSeen->mOpenInsideError, sizeof pSeen->mOpenInsideError, "%s", harwick_last_error());
}

/* Runs one open and close with the callback set and one without it. The struct lives on this
   function's stack, so the callback has to be removed before the function returns. */
static void TraceCallbackReceivesTheRecordsOfOpenAndClose(void)
{
    struct VTraceSeen seen;
    harwick_network* network = NULL;
    int recordsOfOneRound;
    memset(&seen, 0, sizeof seen);
    /* Starts as success so that the later check passes only if the callback ran and was refused. */
    seen.mOpenInside = HARWICK_OK;
    CHECK_STATUS(HARWICK_OK, harwick_set_trace_callback(RecordTrace, &seen));
    CHECK_STATUS(HARWICK_OK, harwick_network_open(Example("vehicle.json"), NULL, &network));
    CHECK_STATUS(HARWICK_OK, harwick_network_close(network));
    CHECK(seen.mStarted == 1);
    /* A lower bound, so further trace messages may be added without changing this case. */
    CHECK(seen.mRecords >= 4);
    /* Open and close refuse to run inside the callback rather than wait for themselves. */
    CHECK(seen.mOpenInside == HARWICK_ERROR_INVALID_ARGUMENT);
    CHECK_TEXT("harwick_network_open: called from within the trace callback",
               seen.mOpenInsideError);

    /* Kept to compare with after the second round: once the callback is removed, the same open and
       close must add no record. */
    recordsOfOneRound = seen.mRecords;
    CHECK_STATUS(HARWICK_OK, harwick_set_trace_callback(NULL, NULL));
    CHECK_STATUS(HARWICK_OK, harwick_network_open(Example("vehicle.json"), NULL, &network));
    CHECK_STATUS(HARWICK_OK, harwick_network_close(network));
    CHECK(seen.mRecords == recordsOfOneRound);
}

static void VersionAndStatusTextsAreTheHeaders(void)
{
    /* No version number is negative, so -1 would reveal an output that was not stored. */
    int major = -1;
    int minor = -1;
    int patch = -1;
    CHECK_STATUS(HARWICK_OK, harwick_get_version(&major, &minor, &patch));
    CHECK(major == HARWICK_VERSION_MAJOR);
    CHECK(minor == HARWICK_VERSION_MINOR);
    CHECK(patch == HARWICK_VERSION_PATCH);
    /* A caller interested in one part may pass null for the others. */
    CHECK_STATUS(HARWICK_OK, harwick_get_version(NULL, &minor, NULL));
    CHECK_TEXT("HARWICK_OK", harwick_status_text(HARWICK_OK));
    CHECK_TEXT("HARWICK_ERROR_INVALID_ARGUMENT",
               harwick_status_text(HARWICK_ERROR_INVALID_ARGUMENT));
    CHECK_TEXT("HARWICK_ERROR_CONFIG", harwick_status_text(HARWICK_ERROR_CONFIG));
    CHECK_TEXT("HARWICK_ERROR_MODULES", harwick_status_text(HARWICK_ERROR_MODULES));
    CHECK_TEXT("HARWICK_ERROR_NETWORK", harwick_status_text(HARWICK_ERROR_NETWORK));
    CHECK_TEXT("HARWICK_ERROR_NOT_FOUND", harwick_status_text(HARWICK_ERROR_NOT_FOUND));
    CHECK_TEXT("HARWICK_ERROR_OUT_OF_RANGE", harwick_status_text(HARWICK_ERROR_OUT_OF_RANGE));
    CHECK_TEXT("HARWICK_ERROR_INTERNAL", harwick_status_text(HARWICK_ERROR_INTERNAL));
    CHECK_TEXT("HARWICK_ERROR_REFUSED", harwick_status_text(HARWICK_ERROR_REFUSED));
    /* A number that is no status gets a fixed text and not null, so the result can be printed
       without a check. */
    CHECK_TEXT("unknown status", harwick_status_text(99));
}

/* "" is no directory of its own: like null, it means the sample modules beside the library. */
static void EmptyModuleDirectoryMeansTheSampleModules(void)
{
    harwick_options options = RteOptions();
    harwick_network* network = NULL;
    /* Differs from a null directory only in form; "/no/such/modules" in the failing cases shows
       that any other text is taken as a real path. */
    options.module_directory = "";
    CHECK_STATUS(HARWICK_OK, harwick_network_open(Example("vehicle.json"), &options, &network));
    CHECK(network != NULL);
    CHECK_STATUS(HARWICK_OK, harwick_network_close(network));
}

/* Connects the name given on the command line with the function to run. */
struct VCase
{
    const char* mName;
    void (*mRun)(void);
};

/* A new case needs an entry here or main cannot find it. The order does not matter, since cases
   are looked up by name, but each name has to match the argument the ctest test passes. */
static const struct VCase kCases[] = {
    {"OpensTheVehicleAndReadsItsNetwork", OpensTheVehicleAndReadsItsNetwork},
    {"OpensTheFlexRayExampleWithTheFlexRayBuilder", OpensTheFlexRayExampleWithTheFlexRayBuilder},
    {"TheConfigurationsTypesChooseTheBuilder", TheConfigurationsTypesChooseTheBuilder},
    {"FailedOpensSayWhyAndLeaveNothingOpen", FailedOpensSayWhyAndLeaveNothingOpen},
    {"DirectorFailureGivesTheLibrarysCause", DirectorFailureGivesTheLibrarysCause},
    {"EmptyModuleDirectoryMeansTheSampleModules", EmptyModuleDirectoryMeansTheSampleModules},
    {"ReadingCallsRefuseWhatIsNotThere", ReadingCallsRefuseWhatIsNotThere},
    {"OpenAndCloseRepeatedlyLeaveNothingBehind", OpenAndCloseRepeatedlyLeaveNothingBehind},
    {"TwoNetworksMayBeOpenAtOnce", TwoNetworksMayBeOpenAtOnce},
    {"TraceCallbackReceivesTheRecordsOfOpenAndClose",
     TraceCallbackReceivesTheRecordsOfOpenAndClose},
    {"VersionAndStatusTextsAreTheHeaders", VersionAndStatusTextsAreTheHeaders},
    {"AConfigurationLongerThanTheLimitIsRefused", AConfigurationLongerThanTheLimitIsRefused},
};

/* Runs the one case named by the only argument. Exit code 2 means that no case was run, for a
   wrong number of arguments or an unknown name, so a mistyped test fails and does not pass
   unnoticed. */
int main(int argc, char** argv)
{
    size_t index;
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s CASE\n", argv[0]);
        return 2;
    }
    /* The number of entries is worked out from the array's size, so it follows the table by
       itself. */
    for (index = 0; index < sizeof kCases / sizeof kCases[0]; ++index)
    {
        if (strcmp(kCases[index].mName, argv[1]) != 0)
            continue;
        kCases[index].mRun();
        /* The count is not used as the exit code: on POSIX systems only its low eight bits reach
           the parent, so 256 failures would look like success. */
        return gFailures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    fprintf(stderr, "no case named %s\n", argv[1]);
    return 2;
}
