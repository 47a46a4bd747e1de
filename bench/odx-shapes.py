#!/usr/bin/env python3
"""Writes PDX archives of ODX shapes that make the reader build much from little text, and a
vehicle of many ECUs that are each the size and shape of a large ECU of the field, to measure the
reader's memory and time on by hand (/usr/bin/time -v harwickctl check FILE).

usage: bench/odx-shapes.py SHAPE OUT.pdx [COUNT]
  defaults  COUNT (9000) ECUs that each get the 1,000 parameters of the subset, all empty defaults
  groups    COUNT (5000) ECUs below a chain of 998 functional groups
  excluded  a chain of 998 groups, each PARENT-REF excluding a name, 200 ECUs, 100 values
  vehicle   COUNT (400) ECUs of about 300 KB and 5,540 elements each, one file per ECU
"""
import sys
import zipfile

HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
        '<ODX MODEL-VERSION="2.2.0">\n')
UINT32 = ('<DATA-OBJECT-PROPS><DATA-OBJECT-PROP ID="DOP_UInt32"><SHORT-NAME>UInt32</SHORT-NAME>'
          '<PHYSICAL-TYPE BASE-DATA-TYPE="A_UINT32"/></DATA-OBJECT-PROP></DATA-OBJECT-PROPS>\n')


def comparam(name, default, param_class="COM", dop=True):
    value = "<PHYSICAL-DEFAULT-VALUE/>" if default is None else \
        f"<PHYSICAL-DEFAULT-VALUE>{default}</PHYSICAL-DEFAULT-VALUE>"
    ref = '<DATA-OBJECT-PROP-REF ID-REF="DOP_UInt32"/>' if dop else ""
    return (f'<COMPARAM ID="{name}" PARAM-CLASS="{param_class}"><SHORT-NAME>{name}</SHORT-NAME>'
            f'{value}{ref}</COMPARAM>\n')


def subset(extra=""):
    table = ('<COMPLEX-COMPARAMS><COMPLEX-COMPARAM ID="CP_UniqueRespIdTable" '
             'ALLOW-MULTIPLE-VALUES="true"><SHORT-NAME>CP_UniqueRespIdTable</SHORT-NAME>\n'
             '<COMPARAM ID="CP_ECULayerShortName"><SHORT-NAME>CP_ECULayerShortName</SHORT-NAME>'
             '<PHYSICAL-DEFAULT-VALUE/></COMPARAM>\n'
             + comparam("CP_CanRespUSDTId", "0") + comparam("CP_CanRespUUDTId", "4294967295")
             + '</COMPLEX-COMPARAM></COMPLEX-COMPARAMS>\n')
    return (HEAD + '<COMPARAM-SUBSET ID="CPS"><SHORT-NAME>Subset</SHORT-NAME>\n<COMPARAMS>\n'
            + comparam("CP_Baudrate", "500000", "BUSTYPE") + comparam("CP_CanPhysReqId", "0")
            + comparam("CP_CanFuncReqId", "2015") + comparam("CP_P2Max", "50000")
            + comparam("CP_P2Star", "5000000") + extra + '</COMPARAMS>\n' + table + UINT32
            + '</COMPARAM-SUBSET>\n</ODX>\n')


STACKS = (HEAD + '<COMPARAM-SPEC ID="STACKS"><SHORT-NAME>Stacks</SHORT-NAME><PROT-STACKS>'
          '<PROT-STACK ID="PS_CAN"><SHORT-NAME>CAN</SHORT-NAME>'
          '<PDU-PROTOCOL-TYPE>ISO_15765_3_on_ISO_15765_2</PDU-PROTOCOL-TYPE>'
          '<COMPARAM-SUBSET-REFS><COMPARAM-SUBSET-REF ID-REF="CPS"/></COMPARAM-SUBSET-REFS>'
          '</PROT-STACK></PROT-STACKS></COMPARAM-SPEC>\n</ODX>\n')


def layer(tag, name, parents="", refs="", body=""):
    refs = f"<COMPARAM-REFS>{refs}</COMPARAM-REFS>" if refs else ""
    parents = f"<PARENT-REFS>{parents}</PARENT-REFS>" if parents else ""
    return f'<{tag} ID="{name}"><SHORT-NAME>{name}</SHORT-NAME>{body}{refs}{parents}</{tag}>\n'


def parent(name, excluded=""):
    return f'<PARENT-REF ID-REF="{name}">{excluded}</PARENT-REF>'


def ref(name, value):
    return f'<COMPARAM-REF ID-REF="{name}"><SIMPLE-VALUE>{value}</SIMPLE-VALUE></COMPARAM-REF>'


def container(name, lists):
    return (HEAD + f'<DIAG-LAYER-CONTAINER ID="DLC_{name}"><SHORT-NAME>{name}</SHORT-NAME>\n'
            + lists + '</DIAG-LAYER-CONTAINER>\n</ODX>\n')


def protocol(refs=""):
    return ('<PROTOCOLS><PROTOCOL ID="PR"><SHORT-NAME>PR</SHORT-NAME>'
            + (f"<COMPARAM-REFS>{refs}</COMPARAM-REFS>" if refs else "")
            + '<COMPARAM-SPEC-REF ID-REF="STACKS"/><PROT-STACK-SNREF SHORT-NAME="CAN"/>'
            '</PROTOCOL></PROTOCOLS>\n')


def ecu_refs(index):
    return (ref("CP_CanPhysReqId", 100000 + index)
            + '<COMPARAM-REF ID-REF="CP_UniqueRespIdTable"><COMPLEX-VALUE><COMPLEX-VALUE>'
            f'<SIMPLE-VALUE>E{index}</SIMPLE-VALUE><SIMPLE-VALUE>{200000 + index}'
            '</SIMPLE-VALUE></COMPLEX-VALUE></COMPLEX-VALUE></COMPARAM-REF>')


def bases(count, parent_name, refs=ecu_refs):
    return ("<BASE-VARIANTS>\n"
            + "".join(layer("BASE-VARIANT", f"E{i}", parent(parent_name), refs(i))
                      for i in range(count)) + "</BASE-VARIANTS>\n")


def chain(count, excluded=lambda i: ""):
    groups = [layer("FUNCTIONAL-GROUP", f"G{i}", parent("PR" if i == 0 else f"G{i - 1}",
                                                        excluded(i)))
              for i in range(count)]
    return "<FUNCTIONAL-GROUPS>\n" + "".join(groups) + "</FUNCTIONAL-GROUPS>\n"


def defaults(count):
    extra = "".join(comparam(f"P{i}", None, dop=False) for i in range(1000))
    return {"Subset.odx-cs": subset(extra),
            "Layers.odx-d": container("Layers", protocol() + bases(count, "PR"))}


def groups(count):
    return {"Subset.odx-cs": subset(),
            "Layers.odx-d": container("Layers", protocol() + chain(998) + bases(count, "G997"))}


def excluded(count):
    names = lambda i: ('<NOT-INHERITED-DIAG-COMMS><NOT-INHERITED-DIAG-COMM>'
                       f'<DIAG-COMM-SNREF SHORT-NAME="X{i}"/></NOT-INHERITED-DIAG-COMM>'
                       '</NOT-INHERITED-DIAG-COMMS>')
    values = "".join(ref("CP_P2Max", 1000 + i) for i in range(100))
    return {"Subset.odx-cs": subset(),
            "Layers.odx-d": container("Layers", protocol(values) + chain(998, names)
                                      + bases(count, "G997"))}


DESCRIPTION = ("The service reads one data identifier of the control unit and returns its value "
               "scaled as the data object describes it. ") * 8


def service_unit(ecu, index):
    """A diagnostic service with its request, response and data object: 60 elements."""
    name = f"Service_{ecu}_{index}"
    coded = '<DIAG-CODED-TYPE BASE-DATA-TYPE="A_UINT32" xsi:type="STANDARD-LENGTH-TYPE">' \
            '<BIT-LENGTH>8</BIT-LENGTH></DIAG-CODED-TYPE>'
    param = lambda short, position, value: (
        f'<PARAM SEMANTIC="SERVICE-ID" xsi:type="CODED-CONST"><SHORT-NAME>{short}</SHORT-NAME>'
        f'<LONG-NAME>{short} of {name}</LONG-NAME><BYTE-POSITION>{position}</BYTE-POSITION>'
        f'<CODED-VALUE>{value}</CODED-VALUE>{coded}</PARAM>')
    return {
        "service": (f'<DIAG-SERVICE ID="DS_{name}" SEMANTIC="DATA"><SHORT-NAME>{name}</SHORT-NAME>'
                    f'<LONG-NAME>Reads the data of {name} as the tester asks for it</LONG-NAME>'
                    f'<DESC><p>{DESCRIPTION}</p></DESC>'
                    f'<REQUEST-REF ID-REF="RQ_{name}"/><POS-RESPONSE-REFS><POS-RESPONSE-REF '
                    f'ID-REF="PR_{name}"/></POS-RESPONSE-REFS></DIAG-SERVICE>\n'),
        "request": (f'<REQUEST ID="RQ_{name}"><SHORT-NAME>RQ_{name}</SHORT-NAME><PARAMS>'
                    + param("SID", 0, 34) + param("DID", 1, 61000 + index)
                    + '</PARAMS></REQUEST>\n'),
        "response": (f'<POS-RESPONSE ID="PR_{name}"><SHORT-NAME>PR_{name}</SHORT-NAME><PARAMS>'
                     + param("SID", 0, 98) + param("DID", 1, 61000 + index)
                     + f'<PARAM xsi:type="VALUE"><SHORT-NAME>Value</SHORT-NAME><BYTE-POSITION>3'
                     f'</BYTE-POSITION><DOP-REF ID-REF="DOP_{name}"/></PARAM>'
                     '</PARAMS></POS-RESPONSE>\n'),
        "dop": (f'<DATA-OBJECT-PROP ID="DOP_{name}"><SHORT-NAME>DOP_{name}</SHORT-NAME>'
                '<COMPU-METHOD><CATEGORY>LINEAR</CATEGORY><COMPU-INTERNAL-TO-PHYS><COMPU-SCALES>'
                '<COMPU-SCALE><COMPU-RATIONAL-COEFFS><COMPU-NUMERATOR><V>0</V><V>1</V>'
                '</COMPU-NUMERATOR></COMPU-RATIONAL-COEFFS></COMPU-SCALE></COMPU-SCALES>'
                '</COMPU-INTERNAL-TO-PHYS></COMPU-METHOD>' + coded
                + '<PHYSICAL-TYPE BASE-DATA-TYPE="A_UINT32"/></DATA-OBJECT-PROP>\n'),
    }


def field_ecu(ecu):
    units = [service_unit(ecu, index) for index in range(93)]
    part = lambda key: "".join(unit[key] for unit in units)
    body = ('<DIAG-DATA-DICTIONARY-SPEC><DATA-OBJECT-PROPS>' + part("dop")
            + '</DATA-OBJECT-PROPS></DIAG-DATA-DICTIONARY-SPEC><DIAG-COMMS>' + part("service")
            + '</DIAG-COMMS><REQUESTS>' + part("request") + '</REQUESTS><POS-RESPONSES>'
            + part("response") + '</POS-RESPONSES>')
    text = layer("BASE-VARIANT", f"E{ecu}", parent("PR"), ecu_refs(ecu), body)
    return container(f"E{ecu}", "<BASE-VARIANTS>\n" + text + "</BASE-VARIANTS>\n").replace(
        '<ODX MODEL-VERSION="2.2.0">',
        '<ODX MODEL-VERSION="2.2.0" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">')


def vehicle(count):
    files = {"Subset.odx-cs": subset(), "Protocol.odx-d": container("Protocol", protocol())}
    for ecu in range(count):
        files[f"E{ecu}.odx-d"] = field_ecu(ecu)
    return files


def write(path, files):
    catalog = ('<?xml version="1.0" encoding="UTF-8"?>\n<CATALOG><SHORT-NAME>Shapes</SHORT-NAME>'
               '<ABLOCKS><ABLOCK><SHORT-NAME>B</SHORT-NAME><FILES>'
               + "".join(f"<FILE>{name}</FILE>" for name in ["Stacks.odx-c", *files])
               + '</FILES></ABLOCK></ABLOCKS></CATALOG>\n')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        archive.writestr("index.xml", catalog)
        archive.writestr("Stacks.odx-c", STACKS)
        for name, text in files.items():
            archive.writestr(name, text)


def main():
    shapes = {"defaults": (defaults, 9000), "groups": (groups, 5000),
              "excluded": (excluded, 200), "vehicle": (vehicle, 400)}
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in shapes:
        sys.exit(__doc__)
    make, count = shapes[sys.argv[1]]
    write(sys.argv[2], make(int(sys.argv[3]) if len(sys.argv) == 4 else count))


if __name__ == "__main__":
    main()
