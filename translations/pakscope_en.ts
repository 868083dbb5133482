<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh">
<context>
    <name>CompareWindow</name>
    <message>
        <source>比較 - %1, %2</source>
        <translation>Compare - %1, %2</translation>
    </message>
    <message>
        <source>比較中: %1 與 %2</source>
        <translation>Comparing %1 with %2</translation>
    </message>
    <message>
        <source>A: %1
B: %2</source>
        <translation>A: %1
B: %2</translation>
    </message>
    <message>
        <source>無法讀取 A: %1</source>
        <translation>Cannot read A: %1</translation>
    </message>
    <message>
        <source>無法讀取 B: %1</source>
        <translation>Cannot read B: %1</translation>
    </message>
    <message>
        <source>兩個 MRP 檔案的欄位與檔案都相同</source>
        <translation>The two MRP files have the same fields and files</translation>
    </message>
    <message>
        <source>%1 處不同</source>
        <translation>Differences: %1</translation>
    </message>
    <message>
        <source>(未儲存的修改不在其中: 比較的是磁碟上的檔案)</source>
        <translation>(Unsaved changes are not included: the file on disk was compared)</translation>
    </message>
</context>
<context>
    <name>EntryModel</name>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>gzip 資料後有多餘位元組</source>
        <translation>extra bytes after the gzip data</translation>
    </message>
    <message>
        <source>gzip 資料不完整</source>
        <translation>gzip data cut short</translation>
    </message>
    <message>
        <source>gzip 資料損壞 (%1)</source>
        <translation>gzip data damaged (%1)</translation>
    </message>
    <message>
        <source>讀不到資料 (%1)</source>
        <translation>data cannot be read (%1)</translation>
    </message>
    <message>
        <source>gzip</source>
        <translation>gzip</translation>
    </message>
    <message>
        <source>plain</source>
        <translation>plain</translation>
    </message>
    <message>
        <source>stored</source>
        <translation>Stored</translation>
    </message>
    <message>
        <source>unpacked</source>
        <translation>Unpacked</translation>
    </message>
    <message>
        <source>not checked: budget reached</source>
        <translation>not checked: budget reached</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>not checked</translation>
    </message>
</context>
<context>
    <name>FindInEntries</name>
    <message>
        <source>在条目中查找</source>
        <translation>Find in Entries</translation>
    </message>
    <message>
        <source>查找(&amp;N):</source>
        <translation>Fi&amp;nd:</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>十六进制字节</source>
        <translation>Hex bytes</translation>
    </message>
    <message>
        <source>文本按 GBK 和 UTF-8 两种字节查找; 十六进制字节如 1F 8B 08</source>
        <translation>A text is looked for as its GBK and its UTF-8 bytes; hex bytes are written like 1F 8B 08</translation>
    </message>
    <message>
        <source>忽略大小写 (ASCII)</source>
        <translation>Ignore case (ASCII)</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>条目</source>
        <translation>Entry</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>偏移</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>上下文</source>
        <translation>Context</translation>
    </message>
    <message>
        <source>请输入要查找的文本或字节</source>
        <translation>Type the text or bytes to find</translation>
    </message>
    <message>
        <source>十六进制字节只能由 0-9, A-F 和空格组成</source>
        <translation>Hex bytes are made of 0-9, A-F and spaces only</translation>
    </message>
    <message>
        <source>十六进制数字的个数必须是偶数</source>
        <translation>Hex bytes need an even number of digits</translation>
    </message>
    <message>
        <source>无法查找这段文本</source>
        <translation>This text cannot be searched for</translation>
    </message>
    <message>
        <source>没有可查找的条目</source>
        <translation>No entries to search</translation>
    </message>
    <message>
        <source>正在查找...</source>
        <translation>Searching...</translation>
    </message>
    <message>
        <source>正在查找... 已找到 %1 处</source>
        <translation>Searching... %1 found so far</translation>
    </message>
    <message>
        <source>没有找到 &quot;%1&quot;</source>
        <translation>&quot;%1&quot; not found</translation>
    </message>
    <message>
        <source>找到 %1 处, 在 %2 个条目中</source>
        <translation>%1 found in %2 entries</translation>
    </message>
    <message>
        <source> (只列出前 %1 处)</source>
        <translation> (only the first %1 listed)</translation>
    </message>
    <message>
        <source>, %1 个条目无法读取</source>
        <translation>, %1 entries could not be read</translation>
    </message>
    <message>
        <source>已停止: 找到 %1 处</source>
        <translation>Stopped: %1 found</translation>
    </message>
    <message>
        <source>这个条目已不在软件包中, 请重新查找</source>
        <translation>This entry is no longer in the package: search again</translation>
    </message>
    <message>
        <source>这个条目的内容已经改变, 请重新查找</source>
        <translation>This entry&apos;s content has changed: search again</translation>
    </message>
</context>
<context>
    <name>HexMemo</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Select &amp;All</translation>
    </message>
</context>
<context>
    <name>MagnifierWindow</name>
    <message>
        <source>放大鏡</source>
        <translation>Magnifier</translation>
    </message>
</context>
<context>
    <name>PicturePanel</name>
    <message>
        <source>沒有圖片可量</source>
        <translation>No picture to measure</translation>
    </message>
    <message>
        <source>找不到明確的寬度</source>
        <translation>No clear width found</translation>
    </message>
    <message>
        <source>沒有圖片</source>
        <translation>No picture</translation>
    </message>
    <message>
        <source>寬度不對: %1</source>
        <translation>Not a width: %1</translation>
    </message>
    <message>
        <source>圖片太大: %1 x %2</source>
        <translation>Picture too large: %1 x %2</translation>
    </message>
    <message>
        <source>设置宽度:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>width − 4</source>
        <translation>width − 4</translation>
    </message>
    <message>
        <source>width + 4</source>
        <translation>width + 4</translation>
    </message>
    <message>
        <source>width − 16</source>
        <translation>width − 16</translation>
    </message>
    <message>
        <source>width + 16</source>
        <translation>width + 16</translation>
    </message>
    <message>
        <source>magnifier</source>
        <translation>magnifier</translation>
    </message>
    <message>
        <source>Find width</source>
        <translation>Find width</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;8 dots</source>
        <translation>Bitmap width: &amp;8 dots</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;16 dots</source>
        <translation>Bitmap width: &amp;16 dots</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;24 dots</source>
        <translation>Bitmap width: &amp;24 dots</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;32 dots</source>
        <translation>Bitmap width: &amp;32 dots</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;64 dots</source>
        <translation>Bitmap width: &amp;64 dots</translation>
    </message>
    <message>
        <source>Bitmap width: 128 &amp;dots</source>
        <translation>Bitmap width: 128 &amp;dots</translation>
    </message>
    <message>
        <source>Bitmap width: 256 d&amp;ots</source>
        <translation>Bitmap width: 256 d&amp;ots</translation>
    </message>
    <message>
        <source>Show whole picture</source>
        <translation>Show whole picture</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
    <message>
        <source>Find the width on every click</source>
        <translation>Find the width on every click</translation>
    </message>
    <message>
        <source>Top bits are red</source>
        <translation>Top bits are red</translation>
    </message>
</context>
<context>
    <name>PictureWindow</name>
    <message>
        <source>整張圖片</source>
        <translation>Whole picture</translation>
    </message>
    <message>
        <source>圖片</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Save picture as PNG...</source>
        <translation>Save picture as PNG...</translation>
    </message>
    <message>
        <source>複製圖片</source>
        <translation>Copy picture</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>適合視窗</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>格線</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>沒有圖片</source>
        <translation>No picture</translation>
    </message>
    <message>
        <source>寬度 %1: 無法顯示</source>
        <translation>Width %1: cannot be shown</translation>
    </message>
    <message>
        <source>x %1, y %2, 位移 $%3, 0x%4, R %5 G %6 B %7</source>
        <translation>x %1, y %2, offset $%3, 0x%4, R %5 G %6 B %7</translation>
    </message>
    <message>
        <source>PNG files (*.png)</source>
        <translation>PNG files (*.png)</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>寫出檔案時, 發生錯誤: </source>
        <translation>Error while writing the file: </translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>not gzip data</source>
        <translation>not gzip data</translation>
    </message>
    <message>
        <source>gzip data cut short</source>
        <translation>gzip data cut short</translation>
    </message>
    <message>
        <source>read error</source>
        <translation>read error</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>damaged gzip data (%1)</source>
        <translation>damaged gzip data (%1)</translation>
    </message>
    <message>
        <source>bytes after the gzip stream</source>
        <translation>bytes after the gzip stream</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>unexpected end of data</source>
        <translation>unexpected end of data</translation>
    </message>
    <message>
        <source>damaged data</source>
        <translation>damaged data</translation>
    </message>
    <message>
        <source>incorrect header check</source>
        <translation>incorrect header check</translation>
    </message>
    <message>
        <source>unknown compression method</source>
        <translation>unknown compression method</translation>
    </message>
    <message>
        <source>invalid window size</source>
        <translation>invalid window size</translation>
    </message>
    <message>
        <source>unknown header flags set</source>
        <translation>unknown header flags set</translation>
    </message>
    <message>
        <source>header crc mismatch</source>
        <translation>header crc mismatch</translation>
    </message>
    <message>
        <source>invalid block type</source>
        <translation>invalid block type</translation>
    </message>
    <message>
        <source>invalid stored block lengths</source>
        <translation>invalid stored block lengths</translation>
    </message>
    <message>
        <source>too many length or distance symbols</source>
        <translation>too many length or distance symbols</translation>
    </message>
    <message>
        <source>invalid code lengths set</source>
        <translation>invalid code lengths set</translation>
    </message>
    <message>
        <source>invalid bit length repeat</source>
        <translation>invalid bit length repeat</translation>
    </message>
    <message>
        <source>invalid code -- missing end-of-block</source>
        <translation>invalid code -- missing end-of-block</translation>
    </message>
    <message>
        <source>invalid literal/lengths set</source>
        <translation>invalid literal/lengths set</translation>
    </message>
    <message>
        <source>invalid distances set</source>
        <translation>invalid distances set</translation>
    </message>
    <message>
        <source>invalid literal/length code</source>
        <translation>invalid literal/length code</translation>
    </message>
    <message>
        <source>invalid distance code</source>
        <translation>invalid distance code</translation>
    </message>
    <message>
        <source>invalid distance too far back</source>
        <translation>invalid distance too far back</translation>
    </message>
    <message>
        <source>incorrect data check</source>
        <translation>incorrect data check</translation>
    </message>
    <message>
        <source>incorrect length check</source>
        <translation>incorrect length check</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Cannot allocate memory</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Device or resource busy</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>Invalid cross-device link</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Invalid argument</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>Text file busy</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Disk quota exceeded</translation>
    </message>
</context>
<context>
    <name>TExtr</name>
    <message>
        <source>请勾选要解出的文件</source>
        <translation>Tick the files to extract</translation>
    </message>
    <message>
        <source>只解压里面的mrp文件</source>
        <translation>Decompress the files</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>反选</source>
        <translation>Select none</translation>
    </message>
    <message>
        <source>开始解压</source>
        <translation>Extract</translation>
    </message>
    <message>
        <source>采用下面的输出目录</source>
        <translation>Use the folder below</translation>
    </message>
    <message>
        <source>请选择底下的目录来存放解压缩后的文件</source>
        <translation>Choose the folder below for the extracted files</translation>
    </message>
    <message>
        <source>解出文件到   </source>
        <translation>Extract files to   </translation>
    </message>
    <message>
        <source>解出檔案到 </source>
        <translation>Extract files to </translation>
    </message>
    <message>
        <source>沒有這個檔案</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>略過: 不是單純的檔名</source>
        <translation>skipped: not a plain file name</translation>
    </message>
    <message>
        <source>已有同名的目錄, 無法寫出</source>
        <translation>a folder of that name is in the way, not written</translation>
    </message>
    <message>
        <source>無法在目錄中建立檔案: </source>
        <translation>cannot create the file in the folder: </translation>
    </message>
    <message>
        <source>寫出檔案時, 發生錯誤: </source>
        <translation>Error while writing the file: </translation>
    </message>
    <message>
        <source>解壓縮失敗 (%1), 原始資料已寫成 %2</source>
        <translation>decompression failed (%1), the raw data was written as %2</translation>
    </message>
    <message>
        <source>解壓縮失敗 (%1), 原始資料也無法寫成 %2: %3</source>
        <translation>decompression failed (%1), and the raw data could not be written as %2 either: %3</translation>
    </message>
    <message>
        <source>已有同名的檔案</source>
        <translation>a file of that name exists</translation>
    </message>
    <message>
        <source>檔案不完整: 封包只有 %2 位元組中的 %1 位元組</source>
        <translation>file incomplete: the package holds only %1 of its %2 bytes</translation>
    </message>
    <message>
        <source>被第 %1 個同名的檔案取代</source>
        <translation>replaced by file %1 of the same name</translation>
    </message>
    <message>
        <source>無法使用目錄 %1: %2</source>
        <translation>Cannot use the folder %1: %2</translation>
    </message>
    <message>
        <source>無法開啟檔案 %1</source>
        <translation>Cannot open the file %1</translation>
    </message>
    <message>
        <source>寫出檔案 %1 時, 發生錯誤: %2, 未寫完的檔案已刪除, 解出停止</source>
        <translation>Error while writing the file %1: %2; the unfinished file was deleted and extraction stopped</translation>
    </message>
    <message>
        <source>解出檔案</source>
        <translation>Extract files</translation>
    </message>
    <message>
        <source>沒有勾選任何檔案</source>
        <translation>No files are ticked</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>寫出 %1 個檔案到 %2</source>
        <translation>Wrote %1 files to %2</translation>
    </message>
    <message>
        <source>處理 %2 個檔案中的 %1 個之後, 停止</source>
        <translation>Stopped after %1 of %2 files</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>THdrInfo</name>
    <message>
        <source>新mrp文件内容设置</source>
        <translation>New MRP file settings</translation>
    </message>
    <message>
        <source>内部名称</source>
        <translation>Internal name</translation>
    </message>
    <message>
        <source>（最多可输入 11 个英文字母）</source>
        <translation>(up to 11 letters)</translation>
    </message>
    <message>
        <source>软件名称</source>
        <translation>App name</translation>
    </message>
    <message>
        <source>（最多可输入 23 个字母或数字）</source>
        <translation>(up to 23 letters or digits)</translation>
    </message>
    <message>
        <source>内部代码值</source>
        <translation>Internal code</translation>
    </message>
    <message>
        <source>（最多可输入 16 个字母或数字）</source>
        <translation>(up to 16 letters or digits)</translation>
    </message>
    <message>
        <source>发行者名称（长度限制：39 个字符）</source>
        <translation>Publisher name (up to 39 characters)</translation>
    </message>
    <message>
        <source>应用程序说明（长度限制：63 个字符）</source>
        <translation>Description (up to 63 characters)</translation>
    </message>
    <message>
        <source>其他数值（用途不明）</source>
        <translation>Other values (unknown)</translation>
    </message>
    <message>
        <source>完成设置</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>全部清空</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>这个数值不会写入新mrp文件（从不读取）</source>
        <translation>This number is not written to the new MRP file (it is never read).</translation>
    </message>
    <message>
        <source>关闭此窗口。打包时使用框中现有的内容。</source>
        <translation>Closes this window. Packing uses what the boxes hold.</translation>
    </message>
    <message>
        <source>关闭此窗口，不撤销输入：打包时仍使用框中现有的内容。</source>
        <translation>Closes this window without undoing what was typed: packing still uses what the boxes hold.</translation>
    </message>
</context>
<context>
    <name>TNewMRP</name>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>底下列表为新mrp包内资源</source>
        <translation>Contents of the new MRP package</translation>
    </message>
    <message>
        <source>底下是mrp资源（资料源）</source>
        <translation>Entries of the source MRP</translation>
    </message>
    <message>
        <source>加入到右侧列表</source>
        <translation>Add to the list</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>反选</source>
        <translation>Select none</translation>
    </message>
    <message>
        <source>  加入新文件  </source>
        <translation>  Add a file  </translation>
    </message>
    <message>
        <source>确定开始打包</source>
        <translation>Build the package</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>打开其他mrp文件</source>
        <translation>Open another MRP file</translation>
    </message>
    <message>
        <source>清空下面列表</source>
        <translation>Clear the list</translation>
    </message>
    <message>
        <source>删除上面选中的文件</source>
        <translation>Remove ticked files</translation>
    </message>
    <message>
        <source>编辑档案</source>
        <translation>Edit header...</translation>
    </message>
    <message>
        <source>打包新mrp文件</source>
        <translation>Build a new MRP file</translation>
    </message>
    <message>
        <source>打包成新的 MRP 檔案 --&gt; 正在看的來源檔案: </source>
        <translation>Build a new MRP file --&gt; source file on view: </translation>
    </message>
    <message>
        <source>確定要清除底下全部的內容 ?</source>
        <translation>Clear the whole list below?</translation>
    </message>
    <message>
        <source>MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)</source>
        <translation>MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)</translation>
    </message>
    <message>
        <source>來源檔案最多 %1 個, 無法再開啟其他 MRP 檔案</source>
        <translation>At most %1 source files; no more MRP files can be opened</translation>
    </message>
    <message>
        <source>不是 MRP 檔案, 沒有開啟: </source>
        <translation>Not an MRP file, not opened: </translation>
    </message>
    <message>
        <source>不是一般檔案, 沒有開啟: </source>
        <translation>Not a regular file, not opened: </translation>
    </message>
    <message>
        <source>無法讀取檔案, 沒有開啟: </source>
        <translation>Cannot read the file, not opened: </translation>
    </message>
    <message>
        <source>新檔案最多只能放 %1 個項目, 這些項目沒有加入</source>
        <translation>A new file holds at most %1 items; these items were not added</translation>
    </message>
    <message>
        <source>All files (*);;Txt files (*.txt)</source>
        <translation>All files (*);;Txt files (*.txt)</translation>
    </message>
    <message>
        <source>新檔案最多只能放 %1 個項目, 這個檔案沒有加入</source>
        <translation>A new file holds at most %1 items; this file was not added</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
    <message>
        <source>寫出檔案時, 發生錯誤: %1
%2</source>
        <translation>Error while writing the file: %1
%2</translation>
    </message>
    <message>
        <source>不是一般檔案 (管道, 裝置或資料夾): </source>
        <translation>not a regular file (pipe, device or folder): </translation>
    </message>
    <message>
        <source>壓縮檔案時, 發生錯誤: </source>
        <translation>error while compressing the file: </translation>
    </message>
    <message>
        <source>檔案太大, 放不進 MRP 檔案</source>
        <translation>the file is too large for an MRP file</translation>
    </message>
    <message>
        <source>新檔案會超過 4 GB</source>
        <translation>the new file would pass 4 GB</translation>
    </message>
    <message>
        <source>來源檔案已改變或已損壞, 資料不足: </source>
        <translation>the source file changed or is damaged, data missing: </translation>
    </message>
    <message>
        <source>檔案在打包時改變了: </source>
        <translation>the file changed while packing: </translation>
    </message>
    <message>
        <source>無法讀取檔案: </source>
        <translation>cannot read the file: </translation>
    </message>
    <message>
        <source>打包在第 %1 項 (%2) 停止: %3
%4 沒有改變</source>
        <translation>Packing stopped at item %1 (%2): %3
%4 is unchanged</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>已寫出 %1
共 %2 個項目</source>
        <translation>Wrote %1
%2 items</translation>
    </message>
    <message>
        <source>已取消打包, %1 沒有改變</source>
        <translation>Packing cancelled, %1 is unchanged</translation>
    </message>
    <message>
        <source>%1 已在主窗口中打开, 并有未保存的修改.
仍要替换它吗?</source>
        <translation>%1 is open in the main window with unsaved changes.
Replace it anyway?</translation>
    </message>
    <message>
        <source>路徑</source>
        <translation>path</translation>
    </message>
    <message>
        <source>項目名稱共需 %1 位元組, 超過名稱區的 %2 位元組</source>
        <translation>the names take %1 bytes, more than the %2 bytes of the name pool</translation>
    </message>
</context>
<context>
    <name>TXMRP</name>
    <message>
        <source>gzip extract !</source>
        <translation>gzip extract !</translation>
    </message>
    <message>
        <source>檔名:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>請先選擇檔案</source>
        <translation>Select a file first</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>無法開啟檔案: </source>
        <translation>Cannot open the file: </translation>
    </message>
    <message>
        <source>已替換: </source>
        <translation>Replaced: </translation>
    </message>
    <message>
        <source>寫出檔案時, 發生錯誤: </source>
        <translation>Error while writing the file: </translation>
    </message>
    <message>
        <source>已另存: %1 (%2 位元組)</source>
        <translation>Saved as %1 (%2 bytes)</translation>
    </message>
    <message>
        <source>新檔名:</source>
        <translation>New name:</translation>
    </message>
    <message>
        <source>檔名不可空白</source>
        <translation>The name cannot be empty</translation>
    </message>
    <message>
        <source>檔名含有 GBK 無法表示的字元: </source>
        <translation>The name has characters GBK cannot hold: </translation>
    </message>
    <message>
        <source>檔名太長: 最多 %1 位元組</source>
        <translation>The name is too long: at most %1 bytes</translation>
    </message>
    <message>
        <source>已改名: </source>
        <translation>Renamed: </translation>
    </message>
    <message>
        <source>已刪除 %1 個檔案</source>
        <translation>Deleted %1 files</translation>
    </message>
    <message>
        <source>已加入 %1 個檔案</source>
        <translation>Added %1 files</translation>
    </message>
    <message>
        <source>無法加入: </source>
        <translation>Cannot add: </translation>
    </message>
    <message>
        <source>MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)</source>
        <translation>MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)</translation>
    </message>
    <message>
        <source>不是 MRP 檔案: </source>
        <translation>Not an MRP file: </translation>
    </message>
    <message>
        <source>索引截斷於 %1 個檔案</source>
        <translation>Index cut short at %1 files</translation>
    </message>
    <message>
        <source>名稱區已滿, 索引截斷於 %1 個檔案</source>
        <translation>Name area full, index cut short at %1 files</translation>
    </message>
    <message>
        <source>檔名: </source>
        <translation>File name: </translation>
    </message>
    <message>
        <source> [已修改]</source>
        <translation> [changed]</translation>
    </message>
    <message>
        <source> (GZip 壓縮檔)</source>
        <translation> (GZip compressed)</translation>
    </message>
    <message>
        <source>, 解壓縮後長度: 至少 </source>
        <translation>, length after decompression: at least </translation>
    </message>
    <message>
        <source>, 解壓縮後長度: </source>
        <translation>, length after decompression: </translation>
    </message>
    <message>
        <source>, 解壓縮失敗</source>
        <translation>, decompression failed</translation>
    </message>
    <message>
        <source>, 儲存時壓縮</source>
        <translation>, compressed when saved</translation>
    </message>
    <message>
        <source>, 只顯示前 </source>
        <translation>, showing only the first </translation>
    </message>
    <message>
        <source> 位元組</source>
        <translation> bytes</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>打开MRP 文件</source>
        <translation>Open MRP file</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>另存为...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>打包新mrp文件</source>
        <translation>Build new MRP file</translation>
    </message>
    <message>
        <source>解压mrp文件</source>
        <translation>Extract MRP file</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>&amp;Automatic works</source>
        <translation>&amp;Automatic works</translation>
    </message>
    <message>
        <source>Auto Hex &amp;Dump</source>
        <translation>Auto Hex &amp;Dump</translation>
    </message>
    <message>
        <source>Auto do G&amp;UnZip</source>
        <translation>Auto do G&amp;UnZip</translation>
    </message>
    <message>
        <source>Save picture as PNG...</source>
        <translation>Save picture as PNG...</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>用文件替换...</source>
        <translation>Replace with file...</translation>
    </message>
    <message>
        <source>从PNG替换图片...</source>
        <translation>Replace picture from PNG...</translation>
    </message>
    <message>
        <source>条目另存为...</source>
        <translation>Save entry as...</translation>
    </message>
    <message>
        <source>重命名...</source>
        <translation>Rename...</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>添加文件...</source>
        <translation>Add files...</translation>
    </message>
    <message>
        <source>不是圖片: </source>
        <translation>Not a picture: </translation>
    </message>
    <message>
        <source>PNG files (*.png);;All files (*)</source>
        <translation>PNG files (*.png);;All files (*)</translation>
    </message>
    <message>
        <source>無法讀取圖片: </source>
        <translation>Cannot read the picture: </translation>
    </message>
    <message>
        <source>無法讀取圖片資料: </source>
        <translation>Cannot read the picture data: </translation>
    </message>
    <message>
        <source>圖片大小不符: 需要 %1 x %2, PNG 為 %3 x %4</source>
        <translation>Picture size does not match: %1 x %2 needed, the PNG is %3 x %4</translation>
    </message>
    <message>
        <source>已替換圖片: </source>
        <translation>Replaced picture: </translation>
    </message>
    <message>
        <source>沒有圖片</source>
        <translation>No picture</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source> --&gt; 解析檔案: </source>
        <translation> --&gt; file: </translation>
    </message>
    <message>
        <source>已儲存: %1 (%2 個檔案, %3 位元組)</source>
        <translation>Saved: %1 (%2 files, %3 bytes)</translation>
    </message>
    <message>
        <source>檔案已修改, 是否儲存變更?</source>
        <translation>The file was changed. Save the changes?</translation>
    </message>
    <message>
        <source>儲存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>不儲存</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>沒有開啟的 MRP 檔案</source>
        <translation>No MRP file is open</translation>
    </message>
    <message>
        <source>與哪個 MRP 檔案比較?</source>
        <translation>Compare with which MRP file?</translation>
    </message>
    <message>
        <source>MRP files (*.MRP *.mrp);;All files (*)</source>
        <translation>MRP files (*.MRP *.mrp);;All files (*)</translation>
    </message>
    <message>
        <source>這個檔案已經修改或刪除</source>
        <translation>This file was changed or deleted</translation>
    </message>
    <message>
        <source>清除列表</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>最近打开的文件</source>
        <translation>Open recent</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>比较...</source>
        <translation>Compare with...</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>篩選檔名</source>
        <translation>Filter file names</translation>
    </message>
    <message>
        <source>檔案只有 %1 位元組</source>
        <translation>the file holds only %1 bytes</translation>
    </message>
    <message>
        <source>, 只有 </source>
        <translation>, the file holds only </translation>
    </message>
    <message>
        <source>開啟後, %1 在磁碟上已被改寫, 不能儲存: 請重新開啟它</source>
        <translation>%1 was written over on disk after it was opened, so it cannot be saved: open it again</translation>
    </message>
    <message>
        <source>已撤销: %1</source>
        <translation>Undone: %1</translation>
    </message>
    <message>
        <source>已重做: %1</source>
        <translation>Redone: %1</translation>
    </message>
    <message>
        <source>替换 %1</source>
        <translation>Replace %1</translation>
    </message>
    <message>
        <source>檔名沒有改變</source>
        <translation>The name is unchanged</translation>
    </message>
    <message>
        <source>重命名 %1</source>
        <translation>Rename %1</translation>
    </message>
    <message>
        <source>删除 %1</source>
        <translation>Delete %1</translation>
    </message>
    <message>
        <source>删除 %1 个文件</source>
        <translation>Delete %1 files</translation>
    </message>
    <message>
        <source>添加 %1</source>
        <translation>Add %1</translation>
    </message>
    <message>
        <source>添加 %1 个文件</source>
        <translation>Add %1 files</translation>
    </message>
    <message>
        <source>替换图片 %1</source>
        <translation>Replace picture %1</translation>
    </message>
    <message>
        <source>已儲存, 但無法再讀取: </source>
        <translation>Saved, but it cannot be read back: </translation>
    </message>
    <message>
        <source>正在保存 %1</source>
        <translation>Saving %1</translation>
    </message>
    <message>
        <source>已取消保存, %1 没有改变</source>
        <translation>Saving cancelled, %1 is unchanged</translation>
    </message>
    <message>
        <source>%1 在打开之后已在磁盘上被更改.
用你的版本覆盖它吗?</source>
        <translation>%1 was changed on disk after it was opened.
Write your version over it?</translation>
    </message>
    <message>
        <source>覆盖</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>%1 在磁盘上已更改, 已重新载入</source>
        <translation>%1 changed on disk and was reloaded</translation>
    </message>
    <message>
        <source>%1 在磁盘上已被更改.
重新载入它, 会放弃你未保存的修改.</source>
        <translation>%1 was changed on disk.
Reloading it drops your unsaved changes.</translation>
    </message>
    <message>
        <source>重新载入</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>保留我的修改</source>
        <translation>Keep my changes</translation>
    </message>
    <message>
        <source>已保留你的修改; %1 在磁盘上已更改</source>
        <translation>Your changes were kept; %1 changed on disk</translation>
    </message>
    <message>
        <source>%1 已从磁盘上删除; 窗口仍显示载入时的内容, 可以另存为新文件</source>
        <translation>%1 was removed from disk; the window still shows what was loaded, and Save as... can write it to a new file</translation>
    </message>
    <message>
        <source>在条目中查找...</source>
        <translation>Find in Entries...</translation>
    </message>
    <message>
        <source>编辑文本 %1</source>
        <translation>Edit text %1</translation>
    </message>
    <message>
        <source>已应用文本修改: %1</source>
        <translation>Text edits applied: %1</translation>
    </message>
    <message>
        <source>file size: %1 bytes</source>
        <translation>file size: %1 bytes</translation>
    </message>
    <message>
        <source>header size: %1 bytes</source>
        <translation>header size: %1 bytes</translation>
    </message>
    <message>
        <source>content: %1 files</source>
        <translation>content: %1 files</translation>
    </message>
    <message>
        <source>info. offset: %1</source>
        <translation>info. offset: %1</translation>
    </message>
    <message>
        <source>只复制了所选 %1 行中的前 %2 行 (复制最多 %3 MiB); 整个条目: %4</source>
        <translation>Copied the first %2 of the %1 lines selected (a copy takes at most %3 MiB); the whole entry: %4</translation>
    </message>
</context>
<context>
    <name>TextPanel</name>
    <message>
        <source>十六进制</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>编码:</source>
        <translation>Encoding:</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>文本视图只显示前 %1 字节, 共至少 %2 字节</source>
        <translation>The text view shows only the first %1 bytes of at least %2</translation>
    </message>
    <message>
        <source>文本视图只显示前 %1 字节, 共 %2 字节</source>
        <translation>The text view shows only the first %1 bytes of %2</translation>
    </message>
    <message>
        <source>GZip 压缩的数据: 解压缩后才能编辑</source>
        <translation>GZip data: decompress it to edit it</translation>
    </message>
    <message>
        <source>解压缩失败, 显示的是存储的字节: 不能编辑</source>
        <translation>Decompression failed, the stored bytes are shown: they cannot be edited</translation>
    </message>
    <message>
        <source>文件在这个条目中间结束: 不能编辑</source>
        <translation>The file ends inside this entry: it cannot be edited</translation>
    </message>
    <message>
        <source>%1 个字节无法用 %2 解码</source>
        <translation>%1 bytes cannot be decoded as %2</translation>
    </message>
    <message>
        <source>%1 的文本修改还没有应用.
放弃这些修改吗?</source>
        <translation>The text edits of %1 are not applied yet.
Discard them?</translation>
    </message>
    <message>
        <source>放弃修改</source>
        <translation>Discard edits</translation>
    </message>
    <message>
        <source>继续编辑</source>
        <translation>Keep editing</translation>
    </message>
    <message>
        <source>无法用 %1 编码写入字符 &quot;%2&quot; (U+%3), 第 %4 行第 %5 列: 没有应用任何修改</source>
        <translation>Cannot write the character &quot;%2&quot; (U+%3) in %1, line %4, column %5: nothing was applied</translation>
    </message>
    <message>
        <source>文本没有改变, 没有应用任何修改</source>
        <translation>The text is unchanged, nothing was applied</translation>
    </message>
</context>
<context>
    <name>VerifyWindow</name>
    <message>
        <source>錯誤</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>等級</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>檔案</source>
        <translation>File</translation>
    </message>
    <message>
        <source>說明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>校驗 - %1</source>
        <translation>Verify - %1</translation>
    </message>
    <message>
        <source>校驗中: %1</source>
        <translation>Verifying %1</translation>
    </message>
    <message>
        <source>%1: %2 個檔案, 沒有發現問題</source>
        <translation>%1: %2 files, no problems found</translation>
    </message>
    <message>
        <source>%1: %2 個檔案, %3 個錯誤, %4 個警告, %5 個提示</source>
        <translation>%1: %2 files, %3 errors, %4 warnings, %5 notes</translation>
    </message>
    <message>
        <source>(未儲存的修改不在其中: 校驗的是磁碟上的檔案)</source>
        <translation>(Unsaved changes are not included: the file on disk was verified)</translation>
    </message>
</context>
<context>
    <name>pakscope::TDebugSu</name>
    <message>
        <source>除錯視窗</source>
        <translation>Debug window</translation>
    </message>
</context>
</TS>
