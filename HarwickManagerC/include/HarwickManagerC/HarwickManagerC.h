#ifndef HARWICKMANAGERC_H
#define HARWICKMANAGERC_H

/**
 * @file HarwickManagerC.h
 * HarwickManagerC: a plain C interface to HarwickManager and its standard components, for hosts
 * that cannot use the C++ classes (another compiler, C, Python through ctypes, C#).
 *
 * It reads a configuration file, sets the network up with the library, keeps a read-only copy of
 * what was built, and tears the network down again on close. No C++ type and no exception crosses
 * this interface.
 *
 * Paths. Every path given (config_path, module_directory) is UTF-8, on Windows too, where the
 * library opens it with the system's wide calls.
 *
 * Results. Every call returns a harwick_status, except harwick_last_error and
 * harwick_status_text, which return text. A failed call leaves its out parameters unchanged and
 * sets the calling thread's last error; a successful call sets it to "".
 *
 * Out parameters. A function with one out parameter (out, value) needs it: null is
 * HARWICK_ERROR_INVALID_ARGUMENT. The five with several, harwick_get_version, harwick_resource_id,
 * harwick_resource_link_at, harwick_resource_com_param_at and harwick_responses_at, take null
 * for each one the caller does not want; their declarations say "optional".
 *
 * Lifetime. Everything a network hands out (ECUs, groups, resources, strings) stays valid until
 * that network is closed. harwick_network_close ends the network handle itself too: closing it
 * again, or reading it or anything it handed out after the close, is undefined behaviour, as a
 * freed pointer is in C.
 *
 * Threads.
 *  - harwick_get_version, harwick_status_text and harwick_last_error: any thread, at any time.
 *    harwick_last_error is per thread: it gives the message of the calling thread's last call.
 *  - harwick_network_open and harwick_network_close: any thread. The library and its components
 *    are not built for concurrent set-up and tear-down, so these calls take a process-wide lock:
 *    one runs at a time, the others wait.
 *  - harwick_set_trace_callback: any thread; it takes effect from the next open or close.
 *  - harwick_set_config_size_limit: any thread; it takes effect from the next open.
 *  - The trace callback runs on the thread of the open or close that writes the record, before
 *    that call returns. It may call anything but harwick_network_open and harwick_network_close,
 *    which refuse to run inside it (HARWICK_ERROR_INVALID_ARGUMENT).
 *  - Reading a network (harwick_network_*, harwick_ecu_*, harwick_func_group_*,
 *    harwick_resource_*): any thread, also several at once, between the open that made it and its
 *    close. Closing it while another thread still reads it is the caller's fault.
 *  - harwick_network_request: any thread, also several at once (to different ECUs), between open
 *    and close. A close while a request waits ends the request with HARWICK_ERROR_NETWORK before
 *    the close returns. A harwick_responses lives until harwick_responses_free, also past close.
 */

#include <stddef.h>

#if defined(_WIN32)
#if defined(HARWICKMANAGERC_BUILDING)
#define HARWICK_C_EXPORT __declspec(dllexport)
#else
#define HARWICK_C_EXPORT __declspec(dllimport)
#endif
#else
#define HARWICK_C_EXPORT __attribute__((visibility("default")))
#endif

/* Each function has C linkage, also for a C++ host. */
#ifdef __cplusplus
#define HARWICK_C_API extern "C" HARWICK_C_EXPORT
#else
#define HARWICK_C_API HARWICK_C_EXPORT
#endif

/** The major version of this header; harwick_get_version gives the library's. */
#define HARWICK_VERSION_MAJOR 0
/** The minor version of this header. */
#define HARWICK_VERSION_MINOR 6
/** The patch version of this header. */
#define HARWICK_VERSION_PATCH 0

/** What a call did. */
typedef enum harwick_status
{
    /** Done. */
    HARWICK_OK = 0,
    /** A null pointer where one is needed, options that do not fit together, or open or close
       called from within the trace callback. */
    HARWICK_ERROR_INVALID_ARGUMENT = 1,
    /** The configuration file cannot be read or does not describe a configuration; the message
       names the file and the place in it. */
    HARWICK_ERROR_CONFIG = 2,
    /** No module directory: the one given does not exist, or none was given and the sample
       modules' directory of the library's build or install tree does not exist; the message
       names the directory. */
    HARWICK_ERROR_MODULES = 3,
    /** Set-up or tear-down failed in the library or a component; the message gives the library's
       cause and, after a failed set-up, what the configuration check finds (the place in the
       file of a link the director cannot make). */
    HARWICK_ERROR_NETWORK = 4,
    /** No ECU, functional group or communication parameter of that name. */
    HARWICK_ERROR_NOT_FOUND = 5,
    /** An index at or beyond the count. */
    HARWICK_ERROR_OUT_OF_RANGE = 6,
    /** Something the library did not expect, such as running out of memory. */
    HARWICK_ERROR_INTERNAL = 7,
    /** A request had no final response within P2 (or P2* after a response pending). */
    HARWICK_ERROR_TIMEOUT = 8,
    /** Another request to the same ECU is outstanding: one at a time per ECU, refused, not
       queued. */
    HARWICK_ERROR_BUSY = 9,
    /** The ODX data of the network refuses: it cannot be read, has no such ECU or service, or
       cannot encode a value or decode a response; the message names the service, the parameter
       and the reason. Also every ODX service call of a library built without the ODX reader. */
    HARWICK_ERROR_REFUSED = 10
} harwick_status;

/** The builder that sets the network up. */
typedef enum harwick_builder
{
    /** The one whose types cover the configuration's transmitters and receivers, as harwickctl
       chooses it: the RTE builder when it does, or when none does; else the FlexRay builder
       (with appl_name, or "" without), then the DoIP builder. */
    HARWICK_BUILDER_CHOSEN = 0,
    /** The standard FlexRay builder through the director; needs appl_name. */
    HARWICK_BUILDER_FLEXRAY = 1,
    /** The DoIP builder through the director; the gateway is harwick_network_open_gateway's, or
       the configuration's. */
    HARWICK_BUILDER_DOIP = 2,
    /** VDefaultNetworkConstructor with the standard RTE builder, whatever the types. */
    HARWICK_BUILDER_RTE = 3
} harwick_builder;

/** All zero (or a null options pointer) means: the builder the configuration's types choose and
   the sample modules of the build or install tree the library belongs to. */
typedef struct harwick_options
{
    /** A harwick_builder; an int, so that any value a host passes is one the library can refuse. */
    int builder;
    /** The FlexRay builder's application name, which may be ""; null with the other builders.
       The chosen FlexRay builder takes null as "". */
    const char* appl_name;
    /** The directory the com modules are loaded from, in UTF-8. Null or "" means the sample
       modules of the build or install tree the library belongs to: "TREE/modules" in a build
       tree, "LIBDIR/harwick/modules" once installed. */
    const char* module_directory;
} harwick_options;

/** A network set up by harwick_network_open, with a read-only copy of what was built. */
typedef struct harwick_network harwick_network;
/** An ECU of a network. */
typedef struct harwick_ecu harwick_ecu;
/** A functional group of a network. */
typedef struct harwick_func_group harwick_func_group;
/** The bus-system proxy, a channel, a transmitter or a receiver. */
typedef struct harwick_resource harwick_resource;

/** The record as the library wrote it, without its line end; level 0 for errors, 2 for progress.
   The strings live during the call only. */
typedef void (*harwick_trace_callback)(void* context, const char* file, unsigned long line,
                                       unsigned long mask, int level, const char* text);

/** The library's version; major, minor and patch are optional. */
HARWICK_C_API harwick_status harwick_get_version(int* major, int* minor, int* patch);

/** "HARWICK_OK", "HARWICK_ERROR_CONFIG", ...; "unknown status" for any other value. */
HARWICK_C_API const char* harwick_status_text(int status);

/** The calling thread's last message, "" after a success; valid until its next call. Never null.
 */
HARWICK_C_API const char* harwick_last_error(void);

/** Null callback: records are dropped. */
HARWICK_C_API harwick_status harwick_set_trace_callback(harwick_trace_callback callback,
                                                        void* context);

/** A JSON configuration longer than this many bytes is refused by harwick_network_open
   (HARWICK_ERROR_CONFIG), also one that is not a regular file and never ends, such as a device.
   0 restores the default of 268435456 (256 MiB); a configuration of 100,000 ECUs takes about
   70 MiB. For the whole process. */
HARWICK_C_API harwick_status harwick_set_config_size_limit(size_t bytes);

/** Reads the file, sets the network up and starts it. On failure *out stays as it was and
   nothing of the attempt is left open. A directory is read as the PDX archives in it, together
   as one vehicle. */
HARWICK_C_API harwick_status harwick_network_open(const char* config_path,
                                                  const harwick_options* options,
                                                  harwick_network** out);
/** The same, with the DoIP entity's "HOST:PORT" for the DoIP builder; null or "" takes the
   configuration's bus-system parameter DoIpGateway. Any other builder refuses a gateway. */
HARWICK_C_API harwick_status harwick_network_open_gateway(const char* config_path,
                                                          const harwick_options* options,
                                                          const char* gateway,
                                                          harwick_network** out);
/** Stops and tears the network down and frees it, also when tear-down fails; from then on the
   handle is invalid (see Lifetime). Null: nothing. */
HARWICK_C_API harwick_status harwick_network_close(harwick_network* network);

/** The bus-system proxy. */
HARWICK_C_API harwick_status harwick_network_bus_system(const harwick_network* network,
                                                        const harwick_resource** out);
/** The number of ECUs. */
HARWICK_C_API harwick_status harwick_network_ecu_count(const harwick_network* network, size_t* out);
/** The ECU at the index, in the order of the configuration. */
HARWICK_C_API harwick_status harwick_network_ecu_at(const harwick_network* network, size_t index,
                                                    const harwick_ecu** out);
/** The ECU of that name (compared case-sensitively); HARWICK_ERROR_NOT_FOUND when none. */
HARWICK_C_API harwick_status harwick_network_find_ecu(const harwick_network* network,
                                                      const char* name, const harwick_ecu** out);
/** The number of functional groups. */
HARWICK_C_API harwick_status harwick_network_func_group_count(const harwick_network* network,
                                                              size_t* out);
/** The functional group at the index, in the order of the configuration. */
HARWICK_C_API harwick_status harwick_network_func_group_at(const harwick_network* network,
                                                           size_t index,
                                                           const harwick_func_group** out);
/** The functional group of that name; HARWICK_ERROR_NOT_FOUND when none. */
HARWICK_C_API harwick_status harwick_network_find_func_group(const harwick_network* network,
                                                             const char* name,
                                                             const harwick_func_group** out);

/** The ECU's name. */
HARWICK_C_API harwick_status harwick_ecu_name(const harwick_ecu* ecu, const char** out);
/** The physical channel. */
HARWICK_C_API harwick_status harwick_ecu_channel(const harwick_ecu* ecu,
                                                 const harwick_resource** out);
/** The number of the ECU's transmitters. */
HARWICK_C_API harwick_status harwick_ecu_transmitter_count(const harwick_ecu* ecu, size_t* out);
/** The ECU's transmitter at the index. */
HARWICK_C_API harwick_status harwick_ecu_transmitter_at(const harwick_ecu* ecu, size_t index,
                                                        const harwick_resource** out);
/** The number of the ECU's receivers. */
HARWICK_C_API harwick_status harwick_ecu_receiver_count(const harwick_ecu* ecu, size_t* out);
/** The ECU's receiver at the index. */
HARWICK_C_API harwick_status harwick_ecu_receiver_at(const harwick_ecu* ecu, size_t index,
                                                     const harwick_resource** out);

/** The functional group's name. */
HARWICK_C_API harwick_status harwick_func_group_name(const harwick_func_group* group,
                                                     const char** out);
/** The functional channel. */
HARWICK_C_API harwick_status harwick_func_group_channel(const harwick_func_group* group,
                                                        const harwick_resource** out);
/** The number of the group's transmitters. */
HARWICK_C_API harwick_status harwick_func_group_transmitter_count(const harwick_func_group* group,
                                                                  size_t* out);
/** The group's transmitter at the index. */
HARWICK_C_API harwick_status harwick_func_group_transmitter_at(const harwick_func_group* group,
                                                               size_t index,
                                                               const harwick_resource** out);
/** The number of the group's member ECUs. */
HARWICK_C_API harwick_status harwick_func_group_member_count(const harwick_func_group* group,
                                                             size_t* out);
/** The member ECUs, in the order the group lists them. */
HARWICK_C_API harwick_status harwick_func_group_member_at(const harwick_func_group* group,
                                                          size_t index, const harwick_ecu** out);

/** The resource id; key, type and role are optional. A resource the builder did not make (a type
   it does not serve) keeps the configuration's id and has made == 0, no module and no links. */
HARWICK_C_API harwick_status harwick_resource_id(const harwick_resource* resource, const char** key,
                                                 const char** type, const char** role);
/** 1 when the builder made the resource, 0 when it did not serve its type. */
HARWICK_C_API harwick_status harwick_resource_is_made(const harwick_resource* resource, int* out);
/** The module file that made it, such as "Quern050"; "" for a channel. */
HARWICK_C_API harwick_status harwick_resource_module(const harwick_resource* resource,
                                                     const char** out);
/** The number of resources it was made to know. */
HARWICK_C_API harwick_status harwick_resource_link_count(const harwick_resource* resource,
                                                         size_t* out);
/** The resource it was made to know at the index, in the order the links were made; kind is
   "transmitter" or "receiver". kind and key are optional. */
HARWICK_C_API harwick_status harwick_resource_link_at(const harwick_resource* resource,
                                                      size_t index, const char** kind,
                                                      const char** key);
/** The number of communication parameters handed to a channel or the bus-system proxy; 0 for a
   transmitter or receiver. */
HARWICK_C_API harwick_status harwick_resource_com_param_count(const harwick_resource* resource,
                                                              size_t* out);
/** The communication parameter at the index, in the order of the configuration; name and
   value are optional. */
HARWICK_C_API harwick_status harwick_resource_com_param_at(const harwick_resource* resource,
                                                           size_t index, const char** name,
                                                           const char** value);
/** The value of the communication parameter of that name; HARWICK_ERROR_NOT_FOUND when none. */
HARWICK_C_API harwick_status harwick_resource_find_com_param(const harwick_resource* resource,
                                                             const char* name, const char** value);

/* Requests. */

/** The final responses to one request, in the order of the group's members. */
typedef struct harwick_responses harwick_responses;

/** Sends the UDS request to the ECU of that name or, when no ECU has it, to the functional group,
   and waits: for the ECU's response, or for every member's within the time; P2 for a negative
   response when the request suppresses its positive response (*out holds none when none came).
   timeout_ms, when not 0, replaces the target's CP_P2Max and bounds the whole request.
   A negative response (7F, service, code) is a response: HARWICK_OK.
   Failures: HARWICK_ERROR_NOT_FOUND (no such name), HARWICK_ERROR_INVALID_ARGUMENT (no bytes, a
   parameter that is no number), HARWICK_ERROR_TIMEOUT, HARWICK_ERROR_BUSY, HARWICK_ERROR_NETWORK
   (not reachable, refused by the gateway, or ended by close). */
HARWICK_C_API harwick_status harwick_network_request(harwick_network* network, const char* target,
                                                     const unsigned char* request, size_t size,
                                                     unsigned timeout_ms, harwick_responses** out);
/** The number of responses. */
HARWICK_C_API harwick_status harwick_responses_count(const harwick_responses* responses,
                                                     size_t* out);
/** The response at the index: the ECU that answered and the response's bytes; ecu, bytes and
   size are optional. */
HARWICK_C_API harwick_status harwick_responses_at(const harwick_responses* responses, size_t index,
                                                  const char** ecu, const unsigned char** bytes,
                                                  size_t* size);
/** Frees the responses. Null: nothing. */
HARWICK_C_API harwick_status harwick_responses_free(harwick_responses* responses);

/** The standard's name of a negative response code, such as "requestOutOfRange" for 0x31. Never
   null. */
HARWICK_C_API const char* harwick_negative_response_name(int code);

/* Diagnostic services of the ODX data (a PDX archive or an .odx-d file) that the network was
   opened from, read on the first of these calls. ecu names a base variant or ECU variant of the
   data; the network's ECU of that name is the one asked. Texts given and returned are UTF-8 JSON;
   a returned text or byte array is the caller's, freed with harwick_free. Any thread, one such
   call at a time per network: the others wait. */

/** The services of the ECU as a JSON array, each an object with name, layer, job, prefix (the
   request's constant leading bytes as hex), request and responses (each with name and params:
   name, kind, type, unit, value, texts), and refused where it cannot be coded. */
HARWICK_C_API harwick_status harwick_network_services(harwick_network* network, const char* ecu,
                                                      char** out);
/** The request of the service from values_json, a JSON object of physical values by parameter
   name (a number, a text, hex for bytes, an object for a structure, an array for a field; null
   or "" for none); a parameter left out takes its default. *bytes is the caller's. */
HARWICK_C_API harwick_status harwick_network_encode(harwick_network* network, const char* ecu,
                                                    const char* service, const char* values_json,
                                                    unsigned char** bytes, size_t* size);
/** The response bytes decoded as a JSON object: response (the matched response's name),
   positive, params by name and units; trailing for bytes after it. The bytes the response
   repeats are the request's (request may be null: the request's constants). */
HARWICK_C_API harwick_status harwick_network_decode(harwick_network* network, const char* ecu,
                                                    const char* service,
                                                    const unsigned char* response, size_t size,
                                                    const unsigned char* request,
                                                    size_t request_size, char** out);
/** Encodes as harwick_network_encode, sends the request to the ECU as harwick_network_request and
   decodes its response as harwick_network_decode, with ecu, bytes (hex) and, for a negative
   response, nrc and nrcName (the data's text for the code, else the standard's name) in the
   object. A negative response is a response: HARWICK_OK. */
HARWICK_C_API harwick_status harwick_network_call(harwick_network* network, const char* ecu,
                                                  const char* service, const char* values_json,
                                                  unsigned timeout_ms, char** out);
/** Frees a text or byte array these calls returned. Null: nothing. */
HARWICK_C_API harwick_status harwick_free(void* pointer);

#endif
