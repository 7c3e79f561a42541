# The Debian packages, built by CPack (scripts/package.sh): "cat44", the program with its menu
# entry, icon, man page, completion and metainfo (install component "program"), and
# "cat44-dev", the controls for other programs: headers, static libraries, the CMake package
# and the Qt Designer plugin (component "dev"). Their library dependencies are found by
# dpkg-shlibdeps from the installed binaries.
include(GNUInstallDirs)

set(CAT44_MAINTAINER "cat44 maintainers <maintainers@cat44.com.br>")
string(TIMESTAMP CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

# Each package carries its copyright and its changelog, compressed as Debian keeps them.
function(_cat44_package_docs component package)
  set(PACKAGE ${package})
  set(dir ${CMAKE_BINARY_DIR}/packaging/${package})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${dir}/changelog @ONLY)
  execute_process(COMMAND gzip -9n -f ${dir}/changelog)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()
_cat44_package_docs(program cat44)
_cat44_package_docs(dev cat44-dev)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cat44)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "cat44")
set(CPACK_PACKAGE_CONTACT "${CAT44_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_COMPONENTS_ALL program dev)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # cat44_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CAT44_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CAT44_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME cat44)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION misc)
# Plugins are loaded, not linked: dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "libqt6sql6-psql, qt6-translations-l10n")
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
    "arquivo de estoques da Portaria CAT 44 (SEFAZ/SP)
O cat44 prepara o arquivo de estoques que a SEFAZ/SP exige das empresas
pela Portaria CAT 44: a empresa, a data e cada item em estoque com o seu
valor e o seu imposto, conferidos como a SEFAZ os confere. Os itens vêm
de um CSV ou do catálogo de produtos; o resumo para impressão sai em PDF.
.
O mesmo programa funciona sem janela pela linha de comando (cat44 write,
read, check, import, export, report). Inclui a entrada no menu, o ícone,
a página de manual e o complemento de comandos do bash.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME cat44-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The headers include Qt's: the development files of Qt go with them.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qt6-base-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "controles OrvText, OrvGrade1 e OrvBusca1 para programas Qt
Os três controles de entrada do cat44 para outros programas Qt 6: o campo
de texto tipado (OrvText), a grade editável (OrvGrade1) e o campo de busca
em banco de dados (OrvBusca1).
.
Contém os cabeçalhos, as bibliotecas estáticas, o pacote CMake
(find_package(OrvControls)) e o plugin do Qt Designer que põe os três
controles na caixa de widgets.")

include(CPack)
