#!/usr/bin/env python3
"""Writes the four installer projects of the benchmark for one product tree.

    make_projects.py WORK_DIR [--giant]      (the tree is WORK_DIR/tree)

  ours-default.toml   our builder with its default settings
  ours-best.toml      our builder with the settings that give the smallest installer
  nsis.nsi            one solid LZMA stream, an uninstaller and a registration
  msi.wxs             one component per file, the cabinet embedded

or, with --giant, only

  giant.toml          our builder with its default settings, for the 1 GiB product

Every project installs the same files into one folder that the command line chooses, and
registers the product so that its own uninstaller removes it again.
"""
import os
import sys
import uuid

# The product names double as registration names; each installer has its own so that a run
# that fails to uninstall cannot change how the next installer behaves.
OURS_DEFAULT = "BenchDefault"
OURS_BEST = "BenchBest"
NSIS_NAME = "BenchNsis"
MSI_NAME = "BenchMsi"
GIANT_NAME = "BenchGiant"
# The 1 GiB product is built with the default settings like ours-default: the chunk size
# and the xz preset decide the decoder's dictionary and so the installer's memory.
GIANT_BUILD = ""
GUID_NAMESPACE = uuid.UUID("6f1c1f8e-2d8e-4a4e-9c55-3b1f0b7d2a10")


def tree_files(tree):
    found = []
    for dirpath, dirnames, filenames in os.walk(tree):
        dirnames.sort()
        for name in sorted(filenames):
            found.append(os.path.relpath(os.path.join(dirpath, name), tree))
    return found


def ours(name, build_table):
    return f"""[product]
name = "{name}"
company = "Tessaron Bench"
version = "1.0.0"

[install]
folder = "{name}"

[options]
create-uninstaller = true
no-existing-installation-question = true

{build_table}
[[files]]
source = "tree/**/*"
time = 2024-05-01T12:00:00
"""


def nsis():
    key = f"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{NSIS_NAME}"
    return f"""Unicode true
SetCompressor /SOLID lzma
Name "{NSIS_NAME}"
OutFile "nsis-setup.exe"
InstallDir "$PROGRAMFILES\\{NSIS_NAME}"
RequestExecutionLevel admin
; The pages a user meets: without them the first page would be the one that installs.
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetOutPath "$INSTDIR"
  File /r "tree/*"
  WriteUninstaller "$INSTDIR\\Uninstall.exe"
  WriteRegStr HKLM "{key}" "DisplayName" "{NSIS_NAME}"
  WriteRegStr HKLM "{key}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "{key}" "UninstallString" '"$INSTDIR\\Uninstall.exe"'
  WriteRegStr HKLM "{key}" "QuietUninstallString" '"$INSTDIR\\Uninstall.exe" /S'
SectionEnd

Section "Uninstall"
  RMDir /r "$INSTDIR"
  DeleteRegKey HKLM "{key}"
SectionEnd
"""


def wix_id(prefix, path):
    return prefix + uuid.uuid5(GUID_NAMESPACE, path).hex[:24]


def msi(files):
    # The folder structure as nested Directory elements, one component per file.
    tree = {}
    for path in files:
        node = tree
        for part in path.split(os.sep)[:-1]:
            node = node.setdefault(part, {})
        node.setdefault(None, []).append(path)
    refs = []

    def emit(node, indent, where):
        lines = []
        for path in node.get(None, []):
            cid = wix_id("c", path)
            refs.append(cid)
            guid = str(uuid.uuid5(GUID_NAMESPACE, "component:" + path)).upper()
            source = "tree/" + path.replace(os.sep, "/")
            lines.append(f'{indent}<Component Id="{cid}" Guid="{guid}">')
            lines.append(f'{indent}  <File Id="{wix_id("f", path)}" Source="{source}" '
                         f'Name="{os.path.basename(path)}" KeyPath="yes"/>')
            lines.append(f"{indent}</Component>")
        for name in sorted(k for k in node if k is not None):
            sub = where + "/" + name
            lines.append(f'{indent}<Directory Id="{wix_id("d", sub)}" Name="{name}">')
            lines += emit(node[name], indent + "  ", sub)
            lines.append(f"{indent}</Directory>")
        return lines

    body = "\n".join(emit(tree, "          ", ""))
    component_refs = "\n".join(f'      <ComponentRef Id="{c}"/>' for c in refs)
    product = str(uuid.uuid5(GUID_NAMESPACE, "product")).upper()
    upgrade = str(uuid.uuid5(GUID_NAMESPACE, "upgrade")).upper()
    return f"""<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="{product}" Name="{MSI_NAME}" Language="1033" Version="1.0.0"
           Manufacturer="Tessaron Bench" UpgradeCode="{upgrade}">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"/>
    <Media Id="1" Cabinet="product.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFilesFolder">
        <Directory Id="INSTALLDIR" Name="{MSI_NAME}">
{body}
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Complete" Level="1">
{component_refs}
    </Feature>
  </Product>
</Wix>
"""


def main():
    work = os.path.abspath(sys.argv[1])
    if sys.argv[2:] == ["--giant"]:
        outputs = {"giant.toml": ours(GIANT_NAME, GIANT_BUILD)}
    else:
        files = tree_files(os.path.join(work, "tree"))
        best = ("[build]\nxz-preset = 9\nchunk-size = 67108864\n")
        outputs = {
            "ours-default.toml": ours(OURS_DEFAULT, ""),
            "ours-best.toml": ours(OURS_BEST, best),
            "nsis.nsi": nsis(),
            "msi.wxs": msi(files),
        }
    for name, text in outputs.items():
        with open(os.path.join(work, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
